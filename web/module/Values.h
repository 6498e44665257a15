#pragma once
// The session's values as the page reads them: plain JavaScript objects and
// Uint8Array copies, shaped as the opening comment of Bindings.cpp states.

#include <emscripten/val.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <palvorn/core/Create.h>
#include <palvorn/core/ValueLine.h>

#include "Session.h"

namespace web::js {

// A Uint8Array's bytes, copied into the module's memory in one go.
std::string bytesFrom(const emscripten::val& array);
// A copy the page may keep: a view would change as the module's memory grows.
emscripten::val bytesOut(const unsigned char* data, std::size_t n);
emscripten::val bytesOut(const std::string& s);

// {width, height, packed}.
emscripten::val spriteObject(const palvorn::Sprite& sprite);
// null, or {title, text, subject: {kind, field, pose}}.
emscripten::val refusalObject(const std::optional<palvorn::Refusal>& refusal);
// A slider's key: its command-line option without the dashes.
std::string sliderKey(const palvorn::ValueField& row);

emscripten::val poseObject(const Session& s, int pose);
// The same for state standing in pose 0..4, with its start note.
emscripten::val poseStateObject(const Session& s, int pose, const palvorn::PoseState& state,
                                const std::string& startNote);
emscripten::val state(const Session& s);
emscripten::val limits();
emscripten::val convertModes();
emscripten::val poseWords();
emscripten::val items();

}  // namespace web::js
