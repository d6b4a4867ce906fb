// The capture window's driver dialogs (internal): the video source dialog,
// a slider for each control of the camera, and the video format dialog,
// the sizes and frame rates the camera offers.
#pragma once

#include <windows.h>

#include <media/camera.h>

#include <functional>

namespace lintavo::user::capture {

// Runs `apply` (which sets the device's format) with the camera's preview
// held off meanwhile; answers what `apply` answered.
using Reconfigure = std::function<bool(const std::function<bool()>& apply)>;

// Whether the camera offers more than one size, layout or frame rate.
bool HasFormatChoice(media::camera::Device& device);
// Chooses the camera's mode of this size (in the layout it streams now if
// it offers that one there) and the period nearest `periodUs` (0: the one
// it streams now).
BOOL ChooseSize(media::camera::Device& device, int width, int height, uint32_t periodUs,
                const Reconfigure& reconfigure);

// Modal, owned by the capture window's top-level window. The source
// dialog applies each control as its slider moves; Cancel puts every
// control back as it was. Both answer TRUE once the user closed them.
BOOL RunSourceDialog(HWND capture, media::camera::Device& device);
BOOL RunFormatDialog(HWND capture, media::camera::Device& device, const Reconfigure& reconfigure);

// The control ids of the dialogs, for the automation of tests: the slider
// of the n-th camera control is kSliderBase + n and its value text
// kValueBase + n; the format dialog's size list and rate list.
inline constexpr int kSliderBase = 1000;
inline constexpr int kValueBase = 1100;
inline constexpr int kSizeList = 1200;
inline constexpr int kRateList = 1201;

} // namespace lintavo::user::capture
