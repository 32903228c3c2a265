// Job files: one merge (both sides, the output name, every count and flag)
// kept as TOML, so that a merge designed in the dialog runs unchanged from
// plaitwork-cli --job, and the other way round.  No GUI library here.
//
// The file, read and written through toml++:
//
//   # Plaitwork job: ...
//   format = 1
//   output = "merged.txt"
//   [left]                      a side that reads a file has "file" and
//   file = "names.txt"          may have include, skip, header-skip and
//   include = 2                 strip-newlines; a side without "file" may
//   [right]                     have header, header-newline, footer and
//   header = "<li>"             footer-newline.
//
// File names in the file are relative to the job's folder; in a
// MergeRequest they are as the process uses them.
#ifndef PLAITWORK_JOB_FILE_H
#define PLAITWORK_JOB_FILE_H

#include <cstddef>
#include <string>
#include <string_view>

#include "merge/merge_engine.h"

// The format this program writes, and the newest it reads.
constexpr int kJobFormatVersion = 1;

// A job is a few hundred bytes; anything beyond this is not one, and is not
// read into memory.
constexpr std::size_t kJobFileSizeLimit = 1024 * 1024;

// The usual ending of a job file's name.
constexpr char kJobFileExtension[] = ".plaitwork";

struct JobReadResult {
    bool ok = false;
    MergeRequest request;  // meaningful when ok
    // Why not, when not ok: "weekly.plaitwork, line 4: ...", the name
    // quoted as QuotedName quotes a file name.
    std::string message;
    bool couldNotRead = false;  // the file could not be opened or read, rather than being bad
};

// Reads a job from its text.  `shownName` names the job in messages;
// relative file names in it are taken relative to `folder`.  A text that
// nests deeper than a job ever does is refused before toml++ reads it, and
// a value that holds a NUL ("\u0000") once it has: no file name,
// command-line argument or field of the dialog can hold one.
JobReadResult ParseJob(std::string_view text, const std::string& shownName,
                       const std::string& folder);

// Reads the job file at `path` (at most kJobFileSizeLimit bytes).  Relative
// names in it become names relative to the job's folder as `path` spells it.
JobReadResult ReadJobFile(const std::string& path, const std::string& shownName);

struct JobWriteResult {
    bool ok = false;
    std::string message;  // why not, when not ok; the name quoted as in JobReadResult
};

// The text of a job file for `request`, whose names are relative to the
// current folder or absolute.  Names that lie inside `folder` are written
// relative to it, the others absolute.  Every text is in double quotes on
// one line, each control character (C0, DEL, C1) spelled as an escape
// ("\n", "\u001B"), so that no terminal acts on a job it shows.  Fails,
// with a message, for text a job file cannot hold: bytes that are not
// UTF-8, or a NUL (which ParseJob refuses).
JobWriteResult FormatJob(const MergeRequest& request, const std::string& folder, std::string& text);

// Writes the job to `path` whole or not at all: into a new file beside it,
// then renamed over it.  `shownName` names the job in messages.
JobWriteResult WriteJobFile(const std::string& path, const std::string& shownName,
                            const MergeRequest& request);

#endif
