#pragma once

#include <QImage>
#include <QString>

// Writes a picture as a baseline JFIF file with IJG libjpeg: 4:2:0 sampling,
// the standard's example quantisation tables scaled for quality 80, its
// example Huffman tables and a density of 300 dots per inch.
class JpegWriter
{
public:
    static bool write(const QImage &image, const QString &path, QString *error);
};
