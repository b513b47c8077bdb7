#pragma once

#include <QSize>
#include <QString>

class QLabel;
class QLayout;
class QLayoutItem;
class QWidget;

namespace vantrel {

// Fixes a window's size at its default client size, or larger where its layout needs more
// room (long translations, a large font), so that no text is clipped.
void FitFixedSize(QWidget* window, QSize defaultSize);

// The room a layout tree needs, worked out from its controls' own size hints each time, so
// that a text changed on a page not shown, or before the window was first laid out, counts
// at once (the layouts' cached sizes catch up only with their next pass). Hidden controls
// take none.
int LayoutMinWidth(QLayout* layout);
int LayoutHeightForWidth(QLayout* layout, int width);
int ItemMinWidth(QLayoutItem* item);
int ItemHeightForWidth(QLayoutItem* item, int width);

// A control's hint in the "short|long" form: the short part becomes the tooltip, the long
// part (the whole text when there is no "|") the status-bar text. The accessible name of a
// control without visible text is the short part.
void SetHint(QWidget* control, const QString& hint);
QString LongHint(const QString& hint);

// A label that wraps its text within the width its layout gives it.
QLabel* NewWrappedLabel(const QString& name, const QString& text, QWidget* parent);
QLabel* NewBoldLabel(const QString& name, const QString& text, QWidget* parent);

}  // namespace vantrel
