// The core as the page sees it: core.js, an ES module (MODULARIZE) whose
// default export makes the module: `const core = await createCore();`.
// Values come back as plain objects; pixels as Uint8Array copies (the page
// may keep them). Poses are 0..4 in file order (normal, high attack, low
// attack, special attack, hurt); an index outside that throws.
//
// const s = new core.Session();           one enemy being made; s.delete() frees it
//
// Every changing call returns "" when done (one undo step, or nothing when
// there was nothing to do) or the message the user is told, changing nothing:
//   s.takePicture(pose, width, height, rgba, fileName, format)
//       rgba: Uint8Array of width*height*4, not premultiplied; format "png",
//       "jpeg", "webp", ... (JPEG and WebP start at Threshold as on the desktop).
//       Refused over 4096 x 4096 with the desktop's message naming fileName.
//   s.takeSheet(width, height, rgba, fileName, format)   five poses from one sheet
//   s.setMode(pose, mode)   mode 0..4 as core.convertModes lists them
//   s.setThreshold(pose, percent)   s.setScale(pose, percent)   s.fit(pose)
//   s.useForAllPoses(pose)
//   s.penBegin(pose, x, y, set)   s.penLine(x, y)   s.penEnd()   one stroke = one step
//   s.resize(pose, w, h)  s.trim(pose)  s.flipLeftRight(pose)  s.flipTopBottom(pose)
//   s.invert(pose)  s.shift(pose, dx, dy)  s.copyPose(from, to)  s.startNew()
//   s.setSettings({name, itemText, minHP, maxHP, money, highDefense, lowDefense,
//       highAttack, lowAttack, specialAttack, blockChance, attacks})
//       texts as the fields hold them, sliders as numbers; item from itemText.
//   s.open(Uint8Array, fileName)   the reader's message names the line
//   s.restore(Uint8Array)          bytes from s.serialise()
// s.undo(), s.redo() -> bool
//
// Reading:
//   s.state() -> {poses: [pose(0..4)], settings, canUndo, canRedo, undoName,
//                 redoName, unsaved, fileName}
//   s.pose(i) -> {width, height, bytes, bytesText ("3 bytes"), overLimit,
//                 packed: Uint8Array (rows of ceil(width/8) bytes, leftmost
//                 pixel in the high bit), marked: Uint8Array (same layout,
//                 empty when none), darkClear (count), note (the note under
//                 the picture), hasPicture, pictureWidth, pictureHeight,
//                 mode, threshold, scale, fitScale (or null), modeName}
//   s.finishCheck() -> null | {title, text, subject}
//   s.create() -> {refusal: null|{title, text, subject:{kind, field, pose}},
//                  fileName: "Slime.asm", asm: Uint8Array, programName: "SLIME"}
//   s.sheet() -> {width, height, packed} | {error}: the five poses as one sheet
//   s.battleFrame(frame) -> {width: 96, height: 64, packed}: the battle sketch
//   s.battleFrames -> frames in one loop; core.battleFrameMs: a frame's time
//   s.serialise() -> Uint8Array: the whole work in progress, pictures kept
// Helpers for the build chain (buildChain.mjs):
//   core.pasmoCopy(Uint8Array asm) -> Uint8Array: the copy pasmo assembles
//   core.wrapProgram(name, Uint8Array bin) -> {error} | {bytes: Uint8Array}: NAME.8XP
// Facts:
//   core.limits -> {sizeLimit, maxPictureSide, nameLength, hpDigits,
//                   moneyDigits, minThreshold, maxThreshold, minScale, maxScale, sliders}
//   core.convertModes -> ["Exact black", ...]; core.items -> ["Potion", ...]
//   core.poseWords -> ["normal", ...]; core.nameCharAllowed(ch) -> bool
//   core.describe(Uint8Array asm) -> the command line's "show" text, or {error}

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "Session.h"

using emscripten::val;

// Implemented in Session.cpp and BindingValues.cpp; the registration is below.
