#pragma once

namespace tembrix {

// Names the program to the toolkit, once its application object exists:
// "Tembrix", as people read it in the caption the platform gives a window
// that has none of its own. Every other caption stays exactly as it is.
void NameTheProgram();

} // namespace tembrix
