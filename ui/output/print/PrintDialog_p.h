#pragma once

// The Print dialog's state and controls, shared by the sources of its settings and its preview.

#include "ui/output/print/PrintDialog.h"

#include "core/Units.h"

#include <QHash>
#include <QPointer>

#include <atomic>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;
class QToolButton;

namespace qv::ui {

class LengthEdit;

struct PrintDialog::Private
{
    QPointer<services::OpenDocument> document;
    io::PrintOptions stored;
    core::Unit offsetUnit = core::Unit::pt;

    // The preview: the last delivered render and the one under way.
    QList<QImage> sheets;
    int currentSheet = 0;
    QTimer* previewTimer = nullptr;
    bool updatingControls = false;
    bool rendering = false;
    quint64 previewGeneration = 0;
    std::shared_ptr<std::atomic<bool>> cancelFlag; ///< the running render's; null when none runs
    mutable QHash<QString, QSizeF> printerPapers; ///< each printer's default paper, asked once

    QComboBox* printer = nullptr;
    QSpinBox* copies = nullptr;
    QCheckBox* collate = nullptr;
    QLineEdit* pageRange = nullptr;
    QCheckBox* spreads = nullptr;
    QComboBox* paper = nullptr;
    QCheckBox* landscape = nullptr;
    QComboBox* scale = nullptr;
    QDoubleSpinBox* scalePercent = nullptr;
    QCheckBox* center = nullptr;
    QComboBox* color = nullptr;
    QCheckBox* cropMarks = nullptr;
    QCheckBox* bleedMarks = nullptr;
    QCheckBox* registrationMarks = nullptr;
    QCheckBox* colorBars = nullptr;
    QCheckBox* pageInformation = nullptr;
    QCheckBox* printBleed = nullptr;
    LengthEdit* markWeight = nullptr;
    LengthEdit* markOffset = nullptr;
    QLabel* previewLabel = nullptr;
    QLabel* sheetLabel = nullptr;
    QToolButton* previousButton = nullptr;
    QToolButton* nextButton = nullptr;
    QLabel* problem = nullptr;
};

} // namespace qv::ui
