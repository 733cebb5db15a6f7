#pragma once
// The media files of a batch list's clips. The batch list has no room for them, so they
// are kept in a small file beside it: "<list>.media" (a.pbl → a.pbl.media), UTF-8 text,
// one line per clip that has one: the clip's name, a TAB, the path, LF. A '%', TAB, CR or
// LF inside a name or a path is written %25, %09, %0D or %0A. The writer of the list writes
// it right after the list and removes it when no clip has a media file; the reader of the
// list takes from it what matches and passes over the rest.

#include <batchlist/cliplist.h>
#include <file/batchlistfile.h>
#include <file/safereplace.h>

#include <string>
#include <string_view>

namespace marnock {

/// The path of the media file list beside the batch list at listPath: listPath + ".media".
std::string mediaFilesPath(const std::string& listPath);

/// The bytes of the media file list of list: empty when no clip has a media file.
std::string formatMediaFiles(const ClipList& list);

/// True when some clip of list has a media file.
bool hasMediaFiles(const ClipList& list);

/// list with the media files that bytes names: each line whose name is the name of a clip
/// (compared byte for byte; the k-th line of a name goes to the k-th clip of that name)
/// gives that clip its path. A line without a TAB, with an empty path, with text that is
/// not UTF-8, or with a name no clip (or no clip left) has, is passed over. Throws nothing
/// (out of memory: list as it was).
ClipList withMediaFiles(const ClipList& list, std::string_view bytes);

/// list with the media files of the file beside the list at listPath; a file that is not
/// there, is no regular file, is too large or cannot be read gives list as it was.
ClipList withMediaFilesBeside(const ClipList& list, const std::string& listPath);

/// Writes the media file list beside the batch list at listPath through the safe replace
/// (a temporary, flushed and renamed), or removes it when no clip of list has a media file
/// (only a regular file or a symbolic link is removed; one that cannot be removed is
/// replaced by an empty one). Written, or CannotWrite with the side file's path and what
/// failed. options go to the replace (refuseReadOnlyTarget, allowUnnamedTemporary; onStage
/// is not called). Throws nothing.
WriteResult writeMediaFiles(const std::string& listPath, const ClipList& list,
                            const ReplaceOptions& options = {});

}  // namespace marnock
