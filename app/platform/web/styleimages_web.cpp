// The web build with Qt 6.4 leaves Qt's style images out of the program
// (settings.cmake), but QApplication still registers them by name as it
// starts (in static builds): with them gone there is nothing to register.
int qInitResources_qstyle()
{
    return 1;
}
