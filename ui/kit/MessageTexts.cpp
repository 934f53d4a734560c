/*
 * Holds the built-in English message texts and looks them up by key. ReadLangText asks
 * IsMessageSection first, and takes a text from here only when its caller gave no default; the
 * result then stands in for a key that the language file lacks or leaves empty. Both lookups
 * ignore ASCII case, so they accept the spellings an INI file may use.
 */
#include "ui/kit/MessageTexts.h"

#include <strings.h>

namespace kit {

const std::vector<MessageText>& EnglishMessages() {
  // The table is built on the first call and lives until the program ends, so the returned
  // reference and the pointers in it stay valid. Keys must be unique without regard to case: the
  // search stops at the first match and a second entry would never be found. A text used for a
  // missing key also passes through ReadLangText's limit of 499 characters and loses its trailing
  // blanks, so a new text should not depend on either.
  static const std::vector<MessageText> texts = {
      {"zndvr_1", "This server's model is not supported. The connection is closed."},
      {"zndvr_2", "The server refused the request."},
      {"zndvr_3", "Login refused by the server."},
      {"zndvr_6", "You have no right to search on this server."},
      {"zndvr_7", "Search is not available on the server now."},
      {"zndvr_8", "The server could not send the record map."},
      {"zndvr_9", "The server refused the request."},
      {"zndvr_10", "The server accepted the request."},
      {"zndvr_11", "The server is being configured by another user."},
      {"zndvr_12", "The server ended the session."},
      {"zndvr_13", "The connection to the server was lost."},
      {"zndvr_14", "The server did not grant the request."},
      {"LoginNoAnswer", "The server did not answer the login. The connection is closed."},
      {"DlgRemoteConnect_1", "Could not connect to the server."},
      {"DlgRemoteConnect_2", "The address is not valid."},
      {"DlgRemoteConnect_3", "The server search could not be started."},
      {"DlgRemoteConnect_4", "No network service is available."},
      {"DlgRemoteConnect_5", "Choose an entry with a phone number."},
      {"DlgRemoteConnect_6", "The host name is not valid."},
      {"DlgRemoteConnect_7", "The port is not valid."},
      {"DlgRemoteConnect_8", "The phone number is not valid."},
      {"DlgRemoteConnect_9", "This network service is not supported."},
      {"DlgRemoteConnect_10", "Select a server first."},
      {"DlgUserConfirm_1", "The password is not correct."},
      {"FrmPassword_1", "The administrator password is not correct."},
      {"FrmPassword_2", "The server's password file is missing."},
      {"FrmPassword_3", "Only the administrator may change the configuration."},
      {"MDWnd_1", "At most five motion regions can be set."},
      {"MDWnd_2", "At most five motion regions can be set."},
      {"ProcessingMenu_1", "Select at least one picture first."},
      {"ProcessingMenu_2", "pictures saved."},
      {"ProcessingMenu_3", "The file could not be created."},
      {"ProcessingMenu_4", "The picture could not be written."},
      {"ProcessingMenu_5", "The file could not be closed."},
      {"ProcessingMenu_6", "Choose a BMP or JPEG file name."},
      {"ProcessingMenu_7", "The file name must stay in the chosen folder."},
      {"DlgPreview_1", "No printer is available."},
      {"DlgPreview_2", "The pages were sent to the printer."},
      {"DefaultMenu_1", "Disconnect from the server?"},
      {"DefaultMenu_2", "The program will close now."},
      {"RightMenu_1", "Exit the program?"},
      {"RightMenu_2", "Save the configuration and send it to the server?"},
      {"NotEnoughSpace", "There is not enough free space on the target drive."},
      {"BackupCompleted", "Backup Completed"},
      {"BackupCanceled", "Backup Cancled"},
      {"BackupSomeError", "There is some error in data file. So Canceled."},
      {"BackupSomeConfigError", "There is some error in config data. So Canceled."},
      {"OtherNowBackup", "Another user is running a remote backup."},
      {"BackupSessionEnded", "The connection to the server ended, so the remote backup stopped."},
      {"BackupNoSession", "There is no connection to the server. Connect to it first."},
      {"SelectedSize0", "The selected period holds no data."},
      {"ExistFolder", "Do you want to delete this folder, "},
      {"FolderNotMade", "The folder could not be made:"},
      {"FolderNotRenamed", "The folder could not be renamed:"},
      {"FolderNotDeleted", "These could not be removed:"},
      {"DlgHoliday_1", "The holiday list takes at most 65536 entries; the others are left out."},
      {"DlgHoliday_2", "The holiday list could not be written:"},
      {"StatusMgr_1", "The Motion JPEG codec's settings were not found."},
      {"StatusMgr_2", "The Motion JPEG codec's settings could not be changed."},
  };
  return texts;
}

std::string EnglishMessage(const std::string& key) {
  // A plain scan in table order; "ZNDVR_1" finds the entry "zndvr_1", while "zndvr_4" runs through
  // the whole table without a match.
  for (const MessageText& m : EnglishMessages())
    if (strcasecmp(m.key, key.c_str()) == 0) return m.text;
  // An unknown key gives an empty string and not an error, so ReadLangText can still return an
  // empty text for a message key that is in neither the file nor this table.
  return "";
}

// The whole name has to match: "message" and "Message" pass, "MESSAGES" does not.
bool IsMessageSection(const std::string& section) { return strcasecmp(section.c_str(), "MESSAGE") == 0; }

}  // namespace kit
