#pragma once
// The photo studio: frames and poses tried on and bought from one list, the
// white flash of a picture, the preview that shares the picture or saves it
// to the album, and the notice after a save. The screen manager's part of it
// (ShowDecorationUI, the flash, the preview, the capture steps) is declared
// on UIManagerRecord.
#include <string>

// Marks a list row owned and records its frame or pose name once.
void SetDecorationItemHasBuyFlag(const std::string& rowName);
// Ask for the picture on the next lobby frames: shared with a text, or saved.
void SharePhoto();
void SavePhoto();

// Handlers, registered by name.
void PhotoShopListItemSelect(const std::string& element, bool flag);
void PhotoShopUIOnRelease(const std::string& element, bool flag);
void PreviewUIOnRelease(const std::string& element, bool flag);
void NotificationUIOnRelease(const std::string& element, bool flag);
