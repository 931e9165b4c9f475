#pragma once

#include <QString>

// What a Linux desktop supplies through the program's package dependencies
// and a Windows computer or a browser cannot be relied on to have: Qt's
// German texts and the typeface the form is set in. The Windows program and
// the page carry both.

// The folder that holds Qt's translations (qtbase_de.qm).
QString qtTranslationsFolder();

// Makes the form's typeface available to the program and, where it is
// carried along, the typeface of Qt's menus and dialogs too.
void loadTypefaces();
