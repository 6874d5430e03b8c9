#pragma once

// What the tests of the tools with an "op" argument share: a document of single pages, calls that
// must succeed, and refusals that must leave the document exactly as it was.

#include "HeadlessSessionFixture.h"

/// A headless test on a new document of `pageCount` single pages.
class OperationToolTest : public HeadlessTest
{
protected:
    explicit OperationToolTest(int pageCount)
    {
        qv::services::NewDocumentSpec spec;
        spec.pages = pageCount;
        spec.facingPages = false;
        openNew(spec);
    }

    /// The answer of a call that must succeed.
    QJsonObject ok(const QString& tool, const QByteArray& args)
    {
        const Result result = call(tool, args.constData());
        EXPECT_TRUE(result.ok()) << tool.toStdString() << " " << args.constData() << ": " << result.error.toStdString();
        return result.data;
    }
    /// A call that must fail with `error` and leave the document exactly as it was.
    void refused(const QString& tool, const QByteArray& args, const QString& error)
    {
        const DocumentState before(doc());
        EXPECT_EQ(call(tool, args.constData()).error, error) << args.constData();
        EXPECT_TRUE(before.unchangedIn(doc())) << args.constData();
    }
};
