// File names between the system's bytes and Qt's text.
#pragma once

#include <QString>
#include <string>

// A file name's bytes as text and back, without loss: valid UTF-8 reads as QFile::decodeName
// reads it (but a leading byte order mark stays), each other byte as the lone surrogate
// U+DC80 + byte. Qt's own pair turns such a byte into U+FFFD and cannot give it back.
QString FileNameToQt(const std::string& name);
std::string FileNameFromQt(const QString& text);
