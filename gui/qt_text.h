#pragma once
#include <QString>
#include <string>

// The core's texts are UTF-8 bytes; this is how they reach Qt.
inline QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
