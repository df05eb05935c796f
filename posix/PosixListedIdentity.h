#pragma once

#include <string>

#include "FileIdentity.h"

// The identity that a listing of its directory gives the file open as fd,
// reached by path: the directory's device and the entry's inode (d_ino), as
// PosixFileSystem lists them, so that a run knows its own log and journal
// among the files it lists. fstat can tell otherwise: on an overlay whose
// layers lie on different file systems a file reports its layer's device,
// and one copied up keeps its lower inode where the listing gives the upper
// one. The file's own device and inode where its entry cannot be found; all
// zero where fd cannot be told.
FileIdentity ListedIdentityOf(const std::string& path, int fd);
