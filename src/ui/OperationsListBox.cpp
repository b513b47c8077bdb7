/*
 * Draws the operations as tall rows, each with a picture, a bold name and a word-wrapped
 * description, and reports a chosen row through OperationChosen. The delegate paints each row from
 * the list's pictures and from the lines that DescriptionLines computes. ItemHeight derives the
 * row height from the same lines, and sizeHint sums those heights, so painting, row size and the
 * list's wanted height agree. The pointer selects the row under it. A left click on the selected
 * row, or Return, Enter or Space on the current one, chooses that row.
 */
#include "ui/OperationsListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "i18n/LangConstants.h"
#include "operations/Operations.h"
#include "ui/Pictures.h"

namespace vantrel {

namespace {

// Pixel offsets within a row: the picture's left edge, the text column's left edge and the top of
// the name.
constexpr int kPictureLeft = 15;
constexpr int kTextLeft = 80;
constexpr int kNameTop = 10;
const QColor kSelectedFill(221, 239, 255);

}  // namespace

// Splits the text into lines, breaking after the last space or backslash within the first width
// characters, and the break character stays at the end of its line. Text shorter than width, or a
// width below 1, comes back whole. Example: "ab cd ef" at width 4 gives "ab ", "cd ", "ef".
QStringList WrapDescription(const QString& text, int width) {
    if (text.size() < width || width < 1) return {text};
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty()) {
        if (rest.size() < width) {
            lines.append(rest);
            break;
        }
        qsizetype cut = -1;
        for (qsizetype p = width; p >= 1; --p) {
            const QChar c = rest.at(p - 1);
            if (c == QLatin1Char(' ') || c == QLatin1Char('\\')) {
                cut = p;
                break;
            }
        }
        // When there is no break point within the first width characters, the whole rest goes out
        // as one line, longer than width.
        if (cut < 0) {
            lines.append(rest);
            break;
        }
        lines.append(rest.left(cut));
        rest.remove(0, cut);
    }
    return lines;
}

// Paints one operation row and sizes it from the list's own layout helpers.
class TOperationDelegate : public QStyledItemDelegate {
public:
    explicit TOperationDelegate(TOperationsListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int i = index.row();
        const bool selected = option.state & QStyle::State_Selected;
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, selected ? kSelectedFill : QColor(Qt::white));
        // Row i uses picture i, or picture i + 5 when selected, which matches how the constructor
        // fills pictures_.
        const QPixmap& picture = list_->pictures_[selected ? i + 5 : i];
        if (!picture.isNull()) {
            const int height = int(picture.height() / picture.devicePixelRatio());
            // The height is divided by the device pixel ratio to get logical pixels, so the
            // picture is centred vertically on the row.
            painter->drawPixmap(r.left() + kPictureLeft, (r.top() + r.bottom()) / 2 - height / 2, picture);
        }
        painter->setPen(Qt::black);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        const QFontMetrics boldMetrics(bold);
        painter->drawText(r.left() + kTextLeft, r.top() + kNameTop + boldMetrics.ascent(), index.data().toString());
        painter->setFont(option.font);
        const int h = option.fontMetrics.height();
        const QStringList lines = list_->DescriptionLines(i);
        // The description lines start two font heights below the row's top. Line k has its
        // baseline at top + (k + 1)·h + ascent, so with h = 16 the first baseline sits at top + 32
        // + ascent.
        for (int k = 1; k <= lines.size(); ++k)
            painter->drawText(r.left() + kTextLeft, r.top() + h + k * h + option.fontMetrics.ascent(), lines[k - 1]);
        // The dotted focus frame is drawn only while the list itself has focus.
        if (option.state & QStyle::State_HasFocus && list_->hasFocus()) {
            QPen dotted(Qt::DotLine);
            painter->setPen(dotted);
            painter->drawRect(r.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // Each row is as wide as the viewport and as tall as ItemHeight gives for it.
        return {list_->viewport()->width(), list_->ItemHeight(index.row())};
    }

private:
    TOperationsListBox* list_;
};

TOperationsListBox::TOperationsListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("OperationsListBox"));
    setItemDelegate(new TOperationDelegate(this));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setFrameShape(QFrame::NoFrame);
    // Pictures 0–4 are the plain ones for operations 0–4, and pictures 5–9 are the selected
    // versions of the same.
    for (int i = 0; i < 10; ++i) pictures_[i] = OperationPicture(i % 5, i >= 5);
    for (int i = 0; i < OperationCount(); ++i) {
        const TOperation& operation = GetOperation(i);
        auto* item = new QListWidgetItem(QString::fromStdString(operation.Name), this);
        // The description goes into the accessible-description role, where DescriptionLines reads
        // it back, and is also shown as the tooltip.
        item->setData(Qt::AccessibleDescriptionRole, QString::fromStdString(operation.Description));
        item->setData(Qt::ToolTipRole, QString::fromStdString(operation.Description));
    }
    setAccessibleName(QStringLiteral("What would you like to do?"));
}

// Before the list is laid out its viewport has no real width yet; it is never narrower than
// the content column.
int TOperationsListBox::TextRoom() const {
    // The text room is the larger of 360 minus both frames and the viewport width, less the text
    // column's offset and a 4-pixel margin. Example: no frame and a 300-pixel viewport give 360 −
    // 80 − 4 = 276.
    return std::max(360 - 2 * frameWidth(), viewport()->width()) - kTextLeft - 4;
}

// The starting wrap width in characters is the number of 'a' widths that fit in 360 pixels, less
// 4, and never below 1. Example: an 'a' 7 pixels wide gives 51 − 4 = 47.
int TOperationsListBox::DescriptionWidth() const {
    const int a = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('a')));
    return std::max(1, 360 / a - 4);
}

QStringList TOperationsListBox::DescriptionLines(int row) const {
    const QString text = item(row) ? item(row)->data(Qt::AccessibleDescriptionRole).toString() : QString();
    const QFontMetrics metrics = fontMetrics();
    // The description width is kept where the lines fit beside the picture; a wider font
    // or a longer translation narrows it, so no line runs past the list's edge.
    for (int width = DescriptionWidth(); width > 1; --width) {
        QStringList lines = WrapDescription(text, width);
        bool fits = true;
        // Lines are measured trimmed, so the break space left at a line's end does not count
        // against the room.
        for (const QString& line : lines) fits = fits && metrics.horizontalAdvance(line.trimmed()) <= TextRoom();
        if (fits) return lines;
    }
    // At width 1 the text is split only where it begins with break characters, each split off
    // alone, so the text mostly comes back as one line.
    return WrapDescription(text, 1);
}

int TOperationsListBox::ItemHeight(int row) const {
    const int h = fontMetrics().height();
    const int lines = int(DescriptionLines(row).size());
    // The height covers the name area of two lines, the description lines and half a line more,
    // and is never below DefaultItemHeight. Example: h = 16 with 3 lines gives 5·16 + 8 = 88.
    return std::max(DefaultItemHeight, (lines + 2) * h + h / 2);
}

QSize TOperationsListBox::sizeHint() const {
    int height = 2 * frameWidth();
    for (int i = 0; i < count(); ++i) height += ItemHeight(i);
    // The list wants 360 pixels of width and the rows' total height plus both frames, and at least
    // 260 pixels of height.
    return {360, std::max(260, height)};
}

// The minimum equals the preferred size, so a layout cannot squeeze rows until their descriptions
// are cut off.
QSize TOperationsListBox::minimumSizeHint() const { return sizeHint(); }

void TOperationsListBox::mouseMoveEvent(QMouseEvent* event) {
    // The selection follows the pointer: the row under it becomes current, and off the rows
    // nothing is selected.
    QListWidgetItem* hovered = itemAt(event->position().toPoint());
    if (hovered)
        setCurrentItem(hovered);
    else
        clearSelection();
}

void TOperationsListBox::leaveEvent(QEvent* event) {
    clearSelection();
    QListWidget::leaveEvent(event);
}

void TOperationsListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QListWidgetItem* clicked = itemAt(event->position().toPoint());
        // A row counts only when it is already selected, as hovering makes it. The base release
        // handling is not called, and the event is accepted either way.
        if (clicked && clicked->isSelected()) emit OperationChosen(row(clicked));
    }
    event->accept();
}

void TOperationsListBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Return, Enter and Space choose the current row, and every other key reaches the list's usual
    // handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentItem()) {
        emit OperationChosen(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TOperationsListBox::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    // A new width may wrap the descriptions into other lines, and so change the height wanted.
    const int wanted = sizeHint().height();
    // lastHeightHint_ limits the relayout and the geometry update to resizes that change the
    // wanted height.
    if (wanted != lastHeightHint_) {
        lastHeightHint_ = wanted;
        doItemsLayout();
        updateGeometry();
    }
}

void TOperationsListBox::changeEvent(QEvent* event) {
    // A new font changes line heights and wrapping, so the rows are laid out again and the layout
    // is told about the new size hint.
    if (event->type() == QEvent::FontChange) {
        doItemsLayout();
        updateGeometry();
    }
    QListWidget::changeEvent(event);
}

}  // namespace vantrel
