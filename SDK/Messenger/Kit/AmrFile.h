// AMR-NB voice files (single-channel storage format: "#!AMR\n", then frames of one header
// byte and the speech bits): a whole-file PCM-to-AMR converter, a streaming encoder used
// while recording, frame readers, a WAV header writer and an AMR-to-WAV decoder, over
// opencore-amr. PCM is 8 kHz mono 16-bit little-endian; a frame covers 160 samples (20 ms).
//
// Contract: the converter and decoder run on any thread, one file pair per call. The
// streaming encoder is one process-wide session (PrepareEncode .. EndEncode) used by one
// recording at a time; its functions are not for concurrent use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace messenger {

inline constexpr char kAmrMagic[] = "#!AMR\n";
inline constexpr size_t kAmrMagicLength = 6;
inline constexpr size_t kAmrPcmFrameSamples = 160;
inline constexpr size_t kAmrPcmFrameBytes = 320;
inline constexpr int kAmrRecordMode = 3;       // 6.70 kbit/s
inline constexpr size_t kAmrMaxFrameBytes = 32;
inline constexpr size_t kWavHeaderBytes = 48;

// Frame size in bytes (header byte included) of a mode 0..7; 0 for any other mode.
size_t amrFrameSize(int mode);

// Encodes the PCM of `pcmPath` (a WAV file's header skipped) into a new AMR file in mode 3;
// a short last read is completed with silence. 0, or -1 when a file cannot be opened.
int EncodeWavFileToAmrFile(const char* pcmPath, const char* amrPath);
// The 48-byte header (20-byte format chunk) for `frameCount` frames, at the current position.
void WriteWavFileHeader(FILE* file, int frameCount);
// The first frame: its size and header byte are given back. 1 when a whole frame was read; 0
// at the end of the file or for a header of mode 8 to 15 (no size).
int ReadAmrFrameFirst(FILE* file, unsigned char* frame, int* frameSize, unsigned char* header);
// The next frame of the first frame's mode: bytes up to one equal to `header` are skipped.
int ReadAmrFrame(FILE* file, unsigned char* frame, int frameSize, unsigned char header);
// Decodes every frame into a WAV file; the number of frames written, 0 when the input cannot
// be opened, is not AMR, starts with a frame of no size, or the WAV file cannot be made
// (no WAV file is left then).
int DecodeAmrFileToWavFile(const char* amrPath, const char* wavPath);

// Streaming encoder. PrepareEncode creates (truncates) the file, writes the magic and opens
// the session: 0, -1 when the file cannot be created. EncodeData encodes whole 320-byte
// frames and answers the bytes consumed (a multiple of 320); fewer than 320 bytes are
// encoded as one frame completed with silence and all consumed. EndEncode closes the
// session: 0, -1 when none is open.
int PrepareEncode(const char* amrPath);
int EncodeData(const unsigned char* data, int length);
int EndEncode();

// A new folder only this user can enter (mode 0700), under `parent`, with a random name;
// "" when it cannot be made. Temporary recordings live in one, so no other local user can
// guess, pre-create or link their paths.
std::string makePrivateFolder(const std::string& parent, const std::string& prefix);

}  // namespace messenger
