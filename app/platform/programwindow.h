#pragma once

class QWidget;

// How the program's one window appears, and how the program's end is told:
// on a desktop the window is shown maximized and the process ends with it;
// in a page the window is the page, and the page stays when it ends.

// Shows the form as the program's window.
void showProgramWindow(QWidget *form);

// Tells whoever started the program that it has ended; called when its
// last window closes.
void announceEnd();
