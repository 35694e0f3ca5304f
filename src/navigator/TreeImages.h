#pragma once

namespace platform {
class ImageList;
}

// Draws the ten pictures of the account tree into `images`, numbered as TreeImage numbers them.
void AddTreePictures(platform::ImageList& images);
