/*
 * Asks the user for a file to open or to save and returns its path, or an empty string on cancel.
 * A request goes to the installed handler if there is one, otherwise to a QFileDialog whose name
 * filters come from QtNameFilters. The two handlers are globals behind one mutex; each is copied
 * under the lock and called after it is released.
 */
#include "platform/wnd/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <mutex>
#include <vector>

namespace plat {
namespace {

std::mutex g_mu;
OpenFileHandler g_handler;
SaveFileHandler g_saveHandler;

// Removes blanks only, not tabs. A string of nothing but blanks becomes empty, which is tested
// first because the subtraction below needs a real position.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string DefaultDialog(QWidget* parent, const OpenFileRequest& req) {
  QFileDialog dlg(parent);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  // QtNameFilters joins its entries with ";;", and the split takes them apart again; an empty
  // filter gives an empty list.
  dlg.setNameFilters(QString::fromStdString(QtNameFilters(req.filter)).split(";;", Qt::SkipEmptyParts));
  if (!req.defaultExt.empty()) dlg.setDefaultSuffix(QString::fromStdString(req.defaultExt));
  if (!req.folder.empty()) dlg.setDirectory(QString::fromStdString(req.folder));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::string();
  return dlg.selectedFiles().first().toStdString();
}

std::string DefaultSaveDialog(QWidget* parent, const SaveFileRequest& req) {
  QFileDialog dlg(parent);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
  dlg.setNameFilters(QString::fromStdString(QtNameFilters(req.filter)).split(";;", Qt::SkipEmptyParts));
  if (!req.folder.empty()) dlg.setDirectory(QString::fromStdString(req.folder));
  if (!req.initialName.empty()) dlg.selectFile(QString::fromStdString(req.initialName));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::string();
  std::string path = dlg.selectedFiles().first().toStdString();
  const size_t slash = path.rfind('/');
  // The search for a dot starts at the last slash, so a dot in a folder name does not count:
  // "/a.b/pic" has no extension, "/a.b/pic.bmp" has one.
  if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) {
    // The chosen filter's extension: "Bitmap Files (*.bmp)" -> ".bmp".
    const std::string f = dlg.selectedNameFilter().toStdString();
    // Only the first pattern counts: "(*.jpg *.jpeg)" adds ".jpg", since the scan stops at the
    // blank.
    const size_t star = f.find("*.");
    if (star != std::string::npos) {
      size_t end = star + 2;
      while (end < f.size() && f[end] != ')' && f[end] != ' ') ++end;
      path += f.substr(star + 1, end - star - 1);
    }
  }
  return path;
}

}  // namespace

// Splits at '|' and takes the parts in pairs. "WAV Files (*.wav)|" gives the parts "WAV Files
// (*.wav)" and "", so the pattern comes from the parentheses and the result is "WAV Files
// (*.wav)". "A (*.a)|*.a;*.b|" gives "A (*.a *.b)".
std::string QtNameFilters(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound is inclusive, so a filter that ends in '|' yields one more, empty part.
  while (start <= filter.size()) {
    const size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); i += 2) {
    const std::string name = Trim(parts[i]);
    // Skips the empty part behind a closing '|', which would otherwise become a nameless filter.
    if (name.empty()) continue;
    std::string patterns = i + 1 < parts.size() ? Trim(parts[i + 1]) : std::string();
    std::string description = name;
    const size_t open = name.find('(');
    const size_t close = name.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      if (patterns.empty()) patterns = name.substr(open + 1, close - open - 1);
      // The parentheses are cut off even when a pattern part exists; otherwise the entry built
      // below would carry them twice.
      description = Trim(name.substr(0, open));
    }
    // Qt separates the patterns of one filter by blanks.
    for (char& c : patterns)
      if (c == ';') c = ' ';
    std::string entry = description;
    if (!patterns.empty()) entry += " (" + patterns + ")";
    if (!out.empty()) out += ";;";
    out += entry;
  }
  return out;
}

void SetOpenFileHandler(OpenFileHandler handler) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_handler = std::move(handler);
}

std::string GetOpenFileName(QWidget* parent, const OpenFileRequest& request) {
  OpenFileHandler handler;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    // The copy lets the handler or the dialog run without the lock, so a handler may itself call
    // SetOpenFileHandler without a deadlock, and it stays alive if it is replaced meanwhile.
    handler = g_handler;
  }
  if (handler) return handler(request);
  return DefaultDialog(parent, request);
}

}  // namespace plat

namespace plat {

void SetSaveFileHandler(SaveFileHandler handler) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_saveHandler = std::move(handler);
}

// Takes the same path as GetOpenFileName, with its own handler. The rule that adds a missing
// extension belongs to the default dialog, so an installed handler's path is returned as it is.
std::string GetSaveFileName(QWidget* parent, const SaveFileRequest& request) {
  SaveFileHandler handler;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    handler = g_saveHandler;
  }
  if (handler) return handler(request);
  return DefaultSaveDialog(parent, request);
}

}  // namespace plat
