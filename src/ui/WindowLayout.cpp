/*
 * Works out from the controls' own hints how much room a tree of layouts needs, and uses that to
 * size windows; also splits "short|long" hints and makes plain-text labels. The four size
 * functions call one another: a layout sums or takes the largest of its shown items, and an item
 * recurses into a nested layout or a widget's own layout, using size hints at the leaves. Heights
 * depend on the width each item is given, so widths are settled first.
 */
#include "ui/WindowLayout.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <vector>

namespace vantrel {

// A window without a layout gets exactly the default size. Otherwise the layout is activated so
// its totals are current, and each dimension takes the larger of the default and what the layout
// needs.
void FitFixedSize(QWidget* window, QSize defaultSize) {
    QLayout* layout = window->layout();
    if (!layout) {
        window->setFixedSize(defaultSize);
        return;
    }
    layout->activate();
    const int width = std::max(defaultSize.width(), layout->totalMinimumSize().width());
    const int needed =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalMinimumSize().height();
    window->setFixedSize(width, std::max(defaultSize.height(), needed));
}

namespace {

// The items that take room: all but hidden controls.
std::vector<QLayoutItem*> ShownItems(QLayout* layout) {
    std::vector<QLayoutItem*> shown;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // Spacers and nested layouts always count. isHidden reads a widget's own hidden flag, so a
        // control on a page that is merely not shown still counts.
        if (!item->widget() || !item->widget()->isHidden()) shown.push_back(item);
    }
    return shown;
}

// Whether the layout is a box that lines its items up one way or the other.
bool Along(QLayout* layout, QBoxLayout::Direction one, QBoxLayout::Direction other) {
    auto* box = qobject_cast<QBoxLayout*>(layout);
    return box && (box->direction() == one || box->direction() == other);
}

}  // namespace

int LayoutMinWidth(QLayout* layout) {
    const QMargins m = layout->contentsMargins();
    const bool across = Along(layout, QBoxLayout::LeftToRight, QBoxLayout::RightToLeft);
    const std::vector<QLayoutItem*> items = ShownItems(layout);
    int width = 0;
    for (QLayoutItem* item : items) width = across ? width + ItemMinWidth(item) : std::max(width, ItemMinWidth(item));
    // Example: items of least width 50, 60 and 70 side by side, spacing 6, margins 9 each: 180 +
    // 12 + 18 = 210.
    if (across && items.size() > 1) width += layout->spacing() * int(items.size() - 1);
    return width + m.left() + m.right();
}

int LayoutHeightForWidth(QLayout* layout, int width) {
    const QMargins m = layout->contentsMargins();
    const int inner = width - m.left() - m.right();
    const bool down = Along(layout, QBoxLayout::TopToBottom, QBoxLayout::BottomToTop);
    const std::vector<QLayoutItem*> items = ShownItems(layout);
    int height = 0;
    for (QLayoutItem* item : items) {
        // Side by side, each item but the widest stays at its least width.
        const int least = ItemMinWidth(item);
        // Each item is given all the slack beyond the row's least width: with inner 300, items of
        // least width 100 and 80 and spacing 10, the first gets 210 and the second 190.
        const int h = ItemHeightForWidth(
            item, down ? inner : std::max(least, inner - (LayoutMinWidth(layout) - m.left() - m.right() - least)));
        height = down ? height + h : std::max(height, h);
    }
    if (down && items.size() > 1) height += layout->spacing() * int(items.size() - 1);
    return height + m.top() + m.bottom();
}

int ItemMinWidth(QLayoutItem* item) {
    if (QLayout* layout = item->layout()) return LayoutMinWidth(layout);
    QWidget* widget = item->widget();
    if (!widget) return item->minimumSize().width();
    if (widget->layout()) return std::max(widget->minimumWidth(), LayoutMinWidth(widget->layout()));
    // Policies without the shrink flag, such as Fixed or Minimum, keep the widget at least at its
    // size hint.
    return std::max(widget->minimumWidth(), widget->sizePolicy().horizontalPolicy() & QSizePolicy::ShrinkFlag
                                                ? widget->minimumSizeHint().width()
                                                : widget->sizeHint().width());
}

int ItemHeightForWidth(QLayoutItem* item, int width) {
    if (QLayout* layout = item->layout()) return LayoutHeightForWidth(layout, width);
    QWidget* widget = item->widget();
    if (!widget) return item->minimumSize().height();
    if (widget->sizePolicy().verticalPolicy() == QSizePolicy::Ignored) return 0;
    if (widget->layout()) return std::max(widget->minimumHeight(), LayoutHeightForWidth(widget->layout(), width));
    const int least = std::max(widget->minimumHeight(), widget->minimumSizeHint().height());
    // Word-wrapped labels report a height for the given width, so a narrower width gives a taller
    // result.
    return widget->hasHeightForWidth() ? std::max(least, widget->heightForWidth(width)) : least;
}

QString LongHint(const QString& hint) {
    // Only the first '|' splits the text: "Open|Opens a file" gives "Opens a file", and any later
    // '|' stays in the long part.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QWidget* control, const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    control->setToolTip(shortHint);
    control->setStatusTip(LongHint(hint));
    auto* button = qobject_cast<QAbstractButton*>(control);
    // A button without text gets the short part as its accessible name; every other control keeps
    // its name and gets the long part as its description.
    if (button && button->text().isEmpty())
        control->setAccessibleName(shortHint);
    else
        control->setAccessibleDescription(LongHint(hint));
}

QLabel* NewWrappedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Plain text, so any markup characters are shown as they are.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* NewBoldLabel(const QString& name, const QString& text, QWidget* parent) {
    QLabel* label = NewWrappedLabel(name, text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace vantrel
