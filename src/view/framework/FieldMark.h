#pragma once

class QLineEdit;

// Shows whether a field's content passes: its text turns red while it does not, so a user sees
// which field of a pair is at fault beside the form's own invalid mark or label.
void FieldMark(QLineEdit& AEdit, bool AValid);
// Whether FieldMark shows AEdit as failing.
bool FieldMarked(const QLineEdit& AEdit);
