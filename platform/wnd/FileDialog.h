// The open-file dialog behind a replaceable handler, so tests can answer it.
//
// The filter comes in the program's form, "WAV Files (*.wav)|": pairs of a
// description and a pattern list separated by '|' (a missing pattern is taken
// from the parentheses of the description). GUI thread only.
#pragma once
#include <functional>
#include <string>

class QWidget;

namespace plat {

struct OpenFileRequest {
  std::string filter;       // "WAV Files (*.wav)|"
  std::string defaultExt;   // "wav"
  std::string initialName;  // "*.wav"
  std::string folder;       // where the dialog starts; empty: the current folder
};

// Returns the chosen file's path, or empty when the dialog was cancelled.
using OpenFileHandler = std::function<std::string(const OpenFileRequest&)>;

// Installs a handler; an empty one restores the default (a QFileDialog that
// accepts existing files only).
void SetOpenFileHandler(OpenFileHandler handler);

std::string GetOpenFileName(QWidget* parent, const OpenFileRequest& request);

struct SaveFileRequest {
  std::string filter;       // "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|"
  std::string initialName;  // the name the dialog proposes
  std::string folder;       // where the dialog starts; empty: the current folder
};

// Returns the chosen path, or empty when the dialog was cancelled. A name
// typed without extension gets the extension of the chosen filter.
using SaveFileHandler = std::function<std::string(const SaveFileRequest&)>;
void SetSaveFileHandler(SaveFileHandler handler);
std::string GetSaveFileName(QWidget* parent, const SaveFileRequest& request);

// The Qt name filters of a filter in the program's form: "WAV Files (*.wav)".
std::string QtNameFilters(const std::string& filter);

}  // namespace plat
