/*
 * Lays out a main-window page as a fixed-width picture column beside a column of controls, and
 * supplies helpers the pages build their controls with. The constructor makes the row, the picture
 * label and the column widget that holds content_. A page then adds its controls to Content(),
 * with Column() as their parent. AddDescribedChoice adds a caption, a list and a description
 * together and keeps the description in step with the list, and the link label moves keyboard
 * focus straight onto its link.
 */
#include "ui/PageFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/AccessibleNames.h"
#include "ui/WindowLayout.h"

namespace vantrel {

namespace {

constexpr int kPictureWidth = 300;  // the left picture column, as the pictures are drawn
constexpr int kColumnGap = 14;      // picture column to content column (x = 314)
constexpr int kContentWidth = 360;
// Whatever the two columns and the gap leave of the window's width: 698 - 300 - 14 - 360 = 24
// pixels of right margin.
constexpr int kRightMargin = kMainClientWidth - kPictureWidth - kColumnGap - kContentWidth;

// A label reached by Tab takes the focus without choosing its link, so Return did nothing until a
// second Tab: entering by the keyboard goes straight to the link.
class TChangePassLink : public QLabel {
public:
    TChangePassLink(const QString& name, const QString& text, QWidget* parent)
        : QLabel(QStringLiteral("<a href=\"change\">%1</a>").arg(text.toHtmlEscaped()), parent) {
        setObjectName(name);
        setTextFormat(Qt::RichText);
        setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(text);
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLabel::focusInEvent(event);
        // Passing the same direction moves the label's keyboard focus onto its link: Tab onto the
        // first, Shift+Tab onto the last; with one link, both land on it.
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
    // The ignored vertical policy keeps the picture's height from setting the page's height.
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    picture->setAccessibleName(QString());
    row->addWidget(picture, 0, Qt::AlignTop);
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 16, 0, 10);
    content_->setSpacing(kPageSpacing);
    // In a vertical box the strut keeps the column at least 360 pixels wide.
    content_->addStrut(kContentWidth);
    auto* column = new QWidget(this);
    column->setLayout(content_);
    row->addWidget(column, 1);
}

// The layout was set on the column widget, so its parent widget is that column.
QWidget* TPageFrame::Column() const { return content_->parentWidget(); }

QComboBox* TPageFrame::AddDescribedChoice(const char* const (&names)[3], const QString& caption,
                                          std::function<QString(int position)> describe) {
    QLabel* label = NewBoldLabel(QLatin1String(names[0]), caption, Column());
    auto* box = new QComboBox(Column());
    box->setObjectName(QLatin1String(names[1]));
    label->setBuddy(box);
    FollowCaption(label);
    QLabel* description = NewWrappedLabel(QLatin1String(names[2]), QString(), Column());
    connect(box, &QComboBox::currentIndexChanged, description,
            [description, describe = std::move(describe)](int position) {
                // The list reports -1 when it is emptied; the describe callbacks index by
                // position, so that value never reaches them and the last description stays.
                if (position >= 0) description->setText(describe(position));
            });
    content_->addWidget(label);
    content_->addWidget(box);
    content_->addWidget(description);
    return box;
}

QCheckBox* NewCheckBox(const QString& name, const QString& text, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

void FitSmallButton(QPushButton* button) {
    // A caption 12 pixels wide gives 28 pixels; the size hint's height is the floor, so the button
    // is never narrower than it is tall.
    button->setFixedWidth(
        std::max(button->sizeHint().height(), button->fontMetrics().horizontalAdvance(button->text()) + 16));
}

QLabel* NewChangePassLink(const QString& name, const QString& text, QWidget* parent) {
    return new TChangePassLink(name, text, parent);
}

}  // namespace vantrel
