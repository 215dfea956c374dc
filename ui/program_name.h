#pragma once

namespace tembrix {

// Names the program to the toolkit, once its application object exists:
// "tembrix" where the name becomes part of a file or folder name, "Tembrix"
// where people read it, as in the caption the platform gives a window that
// has none of its own.
void NameTheProgram();

} // namespace tembrix
