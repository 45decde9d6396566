#pragma once
// The job list's row images, drawn at 16 x 16: 0 a blank page (not sent),
// 1 a green tick (done), 2 a red cross (failed).

#include <QIcon>
#include <array>

namespace qb {

constexpr int kCCMSJobImages = 3;

// The images by job State.
std::array<QIcon, kCCMSJobImages> DrawCCMSJobImages();

}  // namespace qb
