// The camera devices behind OpenDevice (internal).
#pragma once

#include <media/camera.h>
#include <media/fake_camera.h>

namespace lintavo::media::camera {

// The fake camera `fake_camera::Install` put in place: null with an empty
// error when none is installed, null with the reason for an index it does
// not serve.
std::unique_ptr<Device> OpenInstalledFake(int index, std::string* error);
std::unique_ptr<Device> OpenFakeDevice(const fake_camera::Config& config, int index, std::string* error);
// /dev/videoN through the V4L2 call table.
std::unique_ptr<Device> OpenV4l2Device(int index, std::string* error);

} // namespace lintavo::media::camera
