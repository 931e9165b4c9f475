// The web build leaves Qt's style images out of the program (settings.cmake),
// but QApplication still registers them by name as it starts (Qt 6.4 and
// 6.8, in static builds): with them gone there is nothing to register.
int qInitResources_qstyle()
{
    return 1;
}
