#include "broughtfiles.h"

#include <QLibraryInfo>

QString qtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

// The package depends on the Liberation fonts, which fontconfig finds.
void loadTypefaces()
{
}
