#pragma once

class QLineEdit;

namespace tembrix {

// Gives `field` its whole text as its tooltip, kept up to date as the text
// changes: a field too narrow for a long path shows only its end.
void ShowWholeTextAsToolTip(QLineEdit* field);

} // namespace tembrix
