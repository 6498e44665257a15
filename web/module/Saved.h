#pragma once
// The work in progress as bytes the page keeps between visits: the whole
// document, its kept pictures included, so a reload shows exactly what was
// there. Plain C++.
//
// Layout, little-endian: "PALVWIP" and a version byte; the settings; the
// file name; the enemy as last written, if any; the kept pictures, each
// once however many poses share it (sides, then its levels in PackBits-like
// runs); per
// pose the sprite, the marks and the source (picture index, conversion).

#include <stdexcept>
#include <string>
#include <string_view>

#include <palvorn/core/History.h>

namespace web {

// Bytes that are not saved work as serialiseDocument writes it; what()
// says what was wrong.
class NotSavedWork : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string serialiseDocument(const palvorn::EnemyDocument& document);

// The document the bytes hold. Every count and side is checked against the
// bytes left and the picture bound before memory is taken for it. Throws
// NotSavedWork.
palvorn::EnemyDocument restoreDocument(std::string_view bytes);

}  // namespace web
