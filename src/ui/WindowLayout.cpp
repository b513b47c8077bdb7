#include "ui/WindowLayout.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace vantrel {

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

bool Counts(const QWidget* widget) { return !widget->isHidden(); }

}  // namespace

int LayoutMinWidth(QLayout* layout) {
    const QMargins m = layout->contentsMargins();
    auto* box = qobject_cast<QBoxLayout*>(layout);
    const bool across =
        box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
    int width = 0, shown = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() && !Counts(item->widget())) continue;
        const int w = ItemMinWidth(item);
        width = across ? width + w : std::max(width, w);
        ++shown;
    }
    if (across && shown > 1) width += box->spacing() * (shown - 1);
    return width + m.left() + m.right();
}

int LayoutHeightForWidth(QLayout* layout, int width) {
    const QMargins m = layout->contentsMargins();
    const int inner = width - m.left() - m.right();
    auto* box = qobject_cast<QBoxLayout*>(layout);
    const bool down =
        box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop);
    int height = 0, shown = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() && !Counts(item->widget())) continue;
        // Side by side, each item but the widest stays at its least width.
        const int h = ItemHeightForWidth(
            item, down ? inner
                       : std::max(ItemMinWidth(item),
                                  inner - (LayoutMinWidth(layout) - m.left() - m.right() - ItemMinWidth(item))));
        height = down ? height + h : std::max(height, h);
        ++shown;
    }
    if (down && shown > 1) height += box->spacing() * (shown - 1);
    return height + m.top() + m.bottom();
}

int ItemMinWidth(QLayoutItem* item) {
    if (QLayout* layout = item->layout()) return LayoutMinWidth(layout);
    QWidget* widget = item->widget();
    if (!widget) return item->minimumSize().width();
    if (widget->layout()) return std::max(widget->minimumWidth(), LayoutMinWidth(widget->layout()));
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
    return widget->hasHeightForWidth() ? std::max(least, widget->heightForWidth(width)) : least;
}

QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QWidget* control, const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    control->setToolTip(shortHint);
    control->setStatusTip(LongHint(hint));
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button && button->text().isEmpty())
        control->setAccessibleName(shortHint);
    else
        control->setAccessibleDescription(LongHint(hint));
}

QLabel* NewWrappedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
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
