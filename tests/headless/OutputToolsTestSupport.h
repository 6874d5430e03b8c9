#pragma once

// What the output tool tests share: documents with something on their pages, a placed image whose
// file is missing, and the outside tools that check the files the tools write.

#include "HeadlessSessionFixture.h"
#include "ModelFixtures.h"
#include "OracleProcess.h"

#include "model/PageObject.h"

#include <QDir>
#include <QFile>

/// A session test whose documents are made through new_document.
class OutputToolsTest : public HeadlessTest
{
protected:
    /// A new document of the arguments (JSON text), with a grey rectangle on its first page.
    void newDocumentWithShape(const char* args = R"({"preset": "letter", "pages": 2})")
    {
        ASSERT_TRUE(call("new_document", args).ok());
        addRect(doc(), QRectF(72, 72, 200, 100));
    }

    /// A graphic frame on the first page showing `name` in the files folder, which does not exist.
    qv::core::Id addMissingImage(const QString& name)
    {
        qv::model::PageObject frame
            = qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(300, 300, 40, 20));
        const qv::core::Id id = doc().addObject(frame, pageAt(doc(), 0), true);
        qv::model::ImageLink link;
        link.absolutePath = QDir::cleanPath(filePath(name));
        link.fileSize = 1234;
        link.modifiedMs = 1700000000000;
        EXPECT_TRUE(doc().placeImage(id, link, QSizeF(40, 20), QSize(40, 20))) << doc().lastError().toStdString();
        return id;
    }

    /// The bytes of a file.
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
