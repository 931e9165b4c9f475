#pragma once

class QWidget;

// Lays the form's controls into the page for screen readers, keeps them up
// to date and hands the keys pressed on them to the form; a desktop has
// Qt's own bridge.
void showToScreenReaders(QWidget *form);
