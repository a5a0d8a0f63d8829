#pragma once
// Saving the cost sheet into a folder so that a reader never sees half a
// sheet and nothing but the sheet's own name is ever replaced.
//
// A SheetFile writes the new sheet into a file of its own in the folder: an
// unnamed temporary where the file system has them, else a named temporary
// ".1.htm.<random>.tmp". Commit syncs it to disk, gives it a second name that
// is handed to the browser (".1.htm.<random>.htm"), replaces the folder's
// entry "1.htm" itself and syncs the folder. A link named "1.htm" (also a
// dangling one or a loop) is replaced by the regular file, never followed; a
// folder named "1.htm" is left alone and the save refused. Until the commit
// replaces it, the earlier sheet stays as it was; a SheetFile destroyed
// without a commit leaves the folder as it found it.
//
// Two programs saving into one folder each write their own file, so the name
// each hands to its browser holds its own sheet whatever the other does; the
// entry "1.htm" holds the sheet committed last.
//
// Named files of both patterns are held while their writer uses them (a lock
// on POSIX; on Windows a temporary by an open handle or its age, a handed
// sheet by an open hold beside it). Create removes those that
// nobody holds any more, such as the leftovers of a killed writer, and never
// touches any other name. A name that is no regular file (a FIFO, a device)
// is looked at, never opened.
//
// The folder is opened once, its own name not followed, and the save works in
// the folder so opened: what is judged against the closed folders is that
// folder (where it lies, not the name that led there), and the handed path
// names it where it lies at the commit.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cost/Result.h"
#include "report/WriteTrouble.h"

namespace report {

class JobThread;

// A folder the sheet never goes into, whatever name leads there.
struct ClosedFolder {
  std::string path;     // UTF-8, absolute
  bool withSubfolders;  // false: the folder itself only
};

enum class MissingFolder {
  Refuse,  // the folder must be there
  Make,    // a missing folder and its missing parents are made, never inside a closed folder
};

enum class SheetFileProblem {
  FolderUnusable,  // the folder cannot be opened: missing, not a folder, a link, no access
  InClosedFolder,  // the folder, as opened, is a closed folder or lies in one
  NameIsFolder,    // the sheet's name is taken by a folder
  CannotCreate,    // no file can be created in the folder
  WriteFailed,     // writing the new sheet failed (disk full, file size limit, I/O error)
  SyncFailed,      // the new sheet or the folder could not be synced to disk
  ReplaceFailed,   // the new sheet could not take the sheet's name
  SyncAbandoned,   // the caller stopped waiting for the sync; the save is given up
};

struct SheetFileError {
  std::string folder;  // UTF-8, as given
  SheetFileProblem problem;
  std::string reason;  // the system's explanation, UTF-8
  WriteTrouble cause = WriteTrouble::Other;  // never SystemFolder, which the command judges
};

struct SheetWritten {};

// The committed sheet under the name handed to the browser. While this object
// lives, no other calculation removes that name; afterwards the next
// calculation in the folder does.
class HandedSheet {
 public:
  HandedSheet() = default;
  // `folder` empty: the sheet was committed, but no name leads to it now.
  // `entrySynced` false: the disk did not confirm the folder's new entry.
  HandedSheet(std::string folder, std::string_view name, std::intptr_t lockHandle, bool entrySynced = true);
  HandedSheet(HandedSheet&& other) noexcept;
  HandedSheet& operator=(HandedSheet&& other) noexcept;
  HandedSheet(const HandedSheet&) = delete;
  HandedSheet& operator=(const HandedSheet&) = delete;
  ~HandedSheet();

  // UTF-8: the folder that holds the committed sheet, by the name given to it
  // if that still leads there, else by where the folder is now (it was moved
  // during the save). Empty when no name leads there.
  const std::string& folder() const { return folder_; }
  // The folder followed by the handed name; empty with the folder.
  const std::string& path() const { return path_; }
  // False when the sheet took its name but the disk did not confirm the
  // folder's new entry: a power loss may bring back the earlier sheet.
  bool entrySynced() const { return entrySynced_; }

 private:
  void Release();
  std::string folder_;
  std::string path_;
  // What holds the name: on POSIX the descriptor that holds the lock, on
  // Windows the handle of the hold beside it; -1 for none.
  std::intptr_t lockHandle_ = -1;
  bool entrySynced_ = true;
};

class SheetFile {
 public:
  // Opens the folder (UTF-8; made first if missing and asked to), refuses it
  // when it is one of `closed` or lies in one, removes abandoned temporaries
  // of `fileName` there and creates the new, empty sheet. `disk` (the
  // SheetThreads' disk thread) takes what may outlive the save, and outlives
  // the SheetFile. `sheetBytes` is the new sheet's expected size, 0 when
  // unknown: on Windows, where freeing a large leftover holds up every
  // window, leftovers are freed before the first row only when the disk lacks
  // room for the sheet and its handed copy; otherwise they are held from here
  // and freed on the disk thread once the save ends, whatever its outcome.
  static cost::Result<SheetFile, SheetFileError> Create(JobThread& disk, const std::string& folder,
                                                        std::string_view fileName,
                                                        const std::vector<ClosedFolder>& closed = {},
                                                        MissingFolder missing = MissingFolder::Refuse,
                                                        std::int64_t sheetBytes = 0);

  SheetFile(SheetFile&& other) noexcept;
  SheetFile& operator=(SheetFile&& other) noexcept;
  SheetFile(const SheetFile&) = delete;
  SheetFile& operator=(const SheetFile&) = delete;
  // Without a commit the new file is dropped: its name goes at once, its
  // blocks are freed on the disk thread.
  ~SheetFile();

  // Appends bytes to the new sheet.
  cost::Result<SheetWritten, SheetFileError> Write(std::string_view bytes);
  // Puts what was written so far on the disk. Optional before Commit, which
  // syncs as well; done first, it leaves Commit little to wait for. While it
  // waits, `keepWaiting` is asked now and then; once it says false, the call
  // returns SyncAbandoned at once and the sync ends on the disk thread. The
  // SheetFile is then only fit to be dropped.
  cost::Result<SheetWritten, SheetFileError> Sync(const std::function<bool()>& keepWaiting = {});
  // Syncs, names and puts the sheet in place; the SheetFile is spent after it,
  // whatever the outcome. Once the sheet has its name, a failed sync of the
  // folder no longer fails the commit: the sheet is handed over, its entry
  // told as not synced.
  cost::Result<HandedSheet, SheetFileError> Commit();

  // The folder, followed by the sheet's name (UTF-8).
  const std::string& targetPath() const;

  struct State;  // per platform

 private:
  explicit SheetFile(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace report
