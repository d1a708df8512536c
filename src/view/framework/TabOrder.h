#pragma once

class QWidget;

// Tab order by position: the children of each container row by row from top to bottom, and within
// a row from left to right; a container's own children follow it. Controls stand in one row when
// the middle of either lies within the other's height, since layouts centre controls of different
// heights in a row. Qt keeps one focus chain per window, so the per-container orders are chained
// depth first. A widget that takes focus itself is a leaf (its inner parts are its own business);
// one that hands its focus to a proxy (a spin box, a tab widget) is walked into.
void ControlsTabOrderAssign(QWidget& AParent);
// The order of every widget of the form; its layouts are run first so positions are final.
void FormTabOrderAssign(QWidget& AForm);
