#pragma once

class QAbstractItemView;
class QHeaderView;

// Qt's table and tree views lay themselves out again, and repaint the columns right of a resized
// one, a timer after the resize: after the paint that is already waiting. A window's first layout
// resizes columns (a scroll bar that appears narrows the stretched one), so every such view was
// drawn twice before the window came to rest. With this, AView does that work at once when a
// section of AHeader, its horizontal header, changes its size, and the repaint joins the paint
// that is due. A view whose header was not connected the way Qt connects it is left as it is.
void ColumnResizesFollowAtOnce(QAbstractItemView& AView, const QHeaderView& AHeader);
