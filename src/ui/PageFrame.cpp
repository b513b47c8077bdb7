#include "ui/PageFrame.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

constexpr int kPictureWidth = 300;  // the left picture column, as the pictures are drawn
constexpr int kColumnGap = 14;      // picture column to content column (x = 314)
constexpr int kContentWidth = 360;
constexpr int kRightMargin = kMainClientWidth - kPictureWidth - kColumnGap - kContentWidth;

// A label reached by Tab takes the focus without choosing its link, so Return did nothing until a
// second Tab: entering by the keyboard goes straight to the link.
class TLinkLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLabel::focusInEvent(event);
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            focusNextPrevChild(event->reason() == Qt::TabFocusReason);
    }
};

}  // namespace

TPageFrame::TPageFrame(const QString& pictureName, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, kRightMargin, 0);
    row->setSpacing(kColumnGap);
    auto* picture = new QLabel(this);
    picture->setObjectName(pictureName);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setFixedWidth(kPictureWidth);
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    picture->setAccessibleName(QString());
    row->addWidget(picture, 0, Qt::AlignTop);
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 16, 0, 10);
    content_->setSpacing(kPageSpacing);
    content_->addStrut(kContentWidth);
    auto* column = new QWidget(this);
    column->setLayout(content_);
    row->addWidget(column, 1);
}

QWidget* TPageFrame::Column() const { return content_->parentWidget(); }

QCheckBox* NewCheckBox(const QString& name, const QString& text, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

void FitSmallButton(QPushButton* button) {
    button->setFixedWidth(
        std::max(button->sizeHint().height(), button->fontMetrics().horizontalAdvance(button->text()) + 16));
}

QLabel* NewChangePassLink(const QString& name, const QString& text, QWidget* parent) {
    auto* link = new TLinkLabel(QStringLiteral("<a href=\"change\">%1</a>").arg(text.toHtmlEscaped()), parent);
    link->setObjectName(name);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setFocusPolicy(Qt::StrongFocus);
    link->setAccessibleName(text);
    return link;
}

}  // namespace vantrel
