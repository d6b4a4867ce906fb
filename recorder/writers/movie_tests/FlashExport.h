// A Flash export of a test project as the player harness plays it: the
// FLV, the player movie that streams it and the control bar beside them.
#pragma once

#include "recorder/writers/MovieWriters.h"
#include "recorder/writers/tests/MovieFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace movietest {

// Writes "movie.flv", "movie.swf" and "ctrlbar.swf" into the project's
// folder and answers the movie's path; *flvFrames gets the frames the FLV
// writer reported (a quiz's pause adds some).
inline std::string WriteFlashExport(MovieProject& project, LONG* flvFrames = nullptr)
{
    const MoviePlan& plan = project.plan();
    const std::string flv = project.file("movie.flv");
    // Every frame a key frame: the runtime's screen-video decoder refuses
    // the inter frames of our files (which ffmpeg decodes frame for frame),
    // saying "Not all blocks were updated by a supposed keyframe", and
    // reports that as an error.
    const LONG frames
        = WriteFlvMovie(flv.c_str(), 1, 11.0, plan.width, plan.height, 0, nullptr, 0, 1, 1, 1, 0, project.video(),
                        project.audio(), project.cursor(), TRUE, project.overlays(), nullptr, nullptr);
    EXPECT_GT(frames, 0);
    if (flvFrames)
        *flvFrames = frames;
    const std::string movie = project.file("movie.swf");
    EXPECT_EQ(SwfMovieBuilder(movie.c_str(), flv.c_str(), plan.width, plan.height, plan.width, plan.height, 0, 0.1,
                              project.video(), project.overlays(), true, true, false),
              1);
    std::filesystem::copy_file(LINTAVO_CONTROL_BAR_MOVIE, project.file("ctrlbar.swf"));
    return movie;
}

} // namespace movietest
