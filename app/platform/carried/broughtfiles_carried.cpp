#include "broughtfiles.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

QString qtTranslationsFolder()
{
    return QStringLiteral(":/translations");
}

// Liberation Sans rather than the Arial of every Windows, or whatever a
// browser's device has, which a page cannot draw with anyway: Arial has the
// same widths, but its letters look different, and the program should look
// the same on every computer and tablet of a class. Qt's menus and dialogs
// get it too, at the system's size.
void loadTypefaces()
{
    QString family;
    for (const char *style : {"Regular", "Bold"}) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-%1.ttf").arg(QLatin1String(style)));
        if (id >= 0 && family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    if (family.isEmpty())
        return;
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
}
