#pragma once
// The Auto conversion: the subject of a picture found, the background
// cleared, the subject framed, outlined and drawn from its own tones. Plain
// C++, safe on any thread; the same picture and conversion always give the
// same bytes.

#include <cstdint>
#include <optional>
#include <vector>

#include "Convert.h"

namespace palvorn {

// A rectangle of a picture's pixels.
struct PictureBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PictureBox&, const PictureBox&) = default;
};

// The subject of a picture, on a grid of the picture shrunk so that its
// longer side is at most kSubjectGrid (the picture's own size when smaller).
inline constexpr int kSubjectGrid = 256;
struct SubjectMask {
    int width = 0;  // the grid's size
    int height = 0;
    std::vector<std::uint8_t> inside;  // 1 on the subject, 0 on the background; row by row
    PictureBox box;                    // the subject's box in the picture's pixels; empty for none
    bool fromAlpha = false;            // the picture's transparency told the subject apart
};

// The subject found:
//  - a picture with transparent or faint pixels (at least 1 in 100): the
//    opaque pixels;
//  - otherwise what the background, learnt from the picture's border by
//    tone and texture, does not reach in a flood from the border: holes in
//    the subject stay subject, specks far smaller than the subject are
//    dropped. When this finds almost nothing or almost everything, the
//    whole picture is the subject (a photo filling its frame).
// An empty or fully transparent picture has no subject.
SubjectMask findSubject(const GreyPicture& picture);

// The part of the picture Auto draws under `conversion`: the whole picture
// when it keeps the background or has no subject, else the subject's box.
PictureBox autoFrame(const GreyPicture& picture, const Conversion& conversion);
// The same with the subject already found.
PictureBox autoFrame(const GreyPicture& picture, const SubjectMask& subject, const Conversion& conversion);

// Fit's scale for the picture under conversion: fitScale of the part that
// is drawn (autoFrame under Auto, else the whole picture).
std::optional<int> fitScaleFor(const GreyPicture& picture, const Conversion& conversion);

// Whether the picture is plain two-tone art: every pixel pure black, pure
// white or fully transparent. Such a picture starts at Exact black, any
// other at Auto.
bool plainTwoTone(const GreyPicture& picture);

// The picture under Auto: the frame (autoFrame) shrunk to conversion.scale
// percent, keeping thin dark and light details (each new pixel weighs its
// picture pixels by how far they stand out from their surroundings); the
// subject's own tones, lifted when it is dark (its brightest to mid grey)
// and bent by the threshold (50 leaves them as they are, higher makes more
// of the inside dark); halftoned by error diffusion refined by a search that flips and
// swaps pixels while that lowers the difference seen through a Gaussian
// blur of about one pixel. With conversion.outline, every subject pixel
// next to the background is set. Without keepBackground every pixel off the
// subject is clear. The marks are the drawn pixels that look dark (as in
// the other modes) and are clear.
Converted autoConverted(const GreyPicture& picture, const Conversion& conversion);

}  // namespace palvorn
