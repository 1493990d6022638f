#include "platform/JpegFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <new>

namespace
{
const std::size_t SourceBufferBytes = 65536;
// The most scans a JPEG may have. Each scan of a progressive JPEG is decoded over every block of its components,
// so the scans, not the file's size, set what it costs; ordinary encoders write ten to twenty-odd.
const int MostScans = 32;

// The decoder's error handling: an error, or any warning of damaged data, ends the decoding by a long jump, and
// nothing is printed. A warned file would otherwise decode on through grey it makes up: a few bytes that claim
// thousands of rows of pixels would cost seconds.
struct TJpegErrors
{
	jpeg_error_mgr manager;
	std::jmp_buf jump;
};

void StopDecoding(j_common_ptr info)
{
	std::longjmp(reinterpret_cast<TJpegErrors*>(info->err)->jump, 1);
}

void StopAtWarning(j_common_ptr info, int level)
{
	if (level < 0)
		StopDecoding(info);
}

void PrintNothing(j_common_ptr)
{
}

// The decoder's progress: it is told of each row of blocks read and each row decoded, and stops the decoding at a
// scan past the most a JPEG may have, as soon as its header is read.
void CountScans(j_common_ptr info)
{
	if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MostScans)
		StopDecoding(info);
}

// The decoder's input: the picture's source, taken a buffer at a time. A file that ends before the picture does
// ends the decoding, rather than the made-up end of image the library's own sources give.
struct TJpegInput
{
	jpeg_source_mgr manager;
	TPictureSource* source;
	JOCTET buffer[SourceBufferBytes];
};

void StartInput(j_decompress_ptr)
{
}

boolean FillInput(j_decompress_ptr info)
{
	TJpegInput* input = reinterpret_cast<TJpegInput*>(info->src);
	const std::size_t got = input->source->Read(input->buffer, sizeof input->buffer);
	if (got == 0)
		StopDecoding(reinterpret_cast<j_common_ptr>(info));
	input->manager.next_input_byte = input->buffer;
	input->manager.bytes_in_buffer = got;
	return TRUE;
}

void SkipInput(j_decompress_ptr info, long count)
{
	jpeg_source_mgr& manager = *info->src;
	while (count > 0) {
		if (manager.bytes_in_buffer == 0)
			FillInput(info);
		const std::size_t skipped = std::min(manager.bytes_in_buffer, std::size_t(count));
		manager.next_input_byte += skipped;
		manager.bytes_in_buffer -= skipped;
		count -= long(skipped);
	}
}

void EndInput(j_decompress_ptr)
{
}

void UseSource(j_decompress_ptr info, TJpegInput& input, TPictureSource& source)
{
	input.source = &source;
	input.manager.init_source = StartInput;
	input.manager.fill_input_buffer = FillInput;
	input.manager.skip_input_data = SkipInput;
	input.manager.resync_to_restart = jpeg_resync_to_restart;
	input.manager.term_source = EndInput;
	input.manager.next_input_byte = nullptr;
	input.manager.bytes_in_buffer = 0;
	info->src = &input.manager;
}

// What a JPEG is decoded with, beside the decoder's own structure.
struct TJpegDecoding
{
	TJpegErrors errors;
	jpeg_progress_mgr progress;
	TJpegInput input;
};

// Decodes every row as red, green, blue and opaque alpha into its place and tells it whole; false where the file is
// damaged, its sides are not those given, memory lacks or a row is refused. Only plain structures live here, since
// the library reports by a long jump: the places belong to the caller.
bool ReadRows(jpeg_decompress_struct& info, TJpegDecoding& decoding, TPictureSource& source, int width,
	TPictureRows& rows, TRowPlaces& places)
{
	if (setjmp(decoding.errors.jump))
		return false;
	jpeg_create_decompress(&info);
	UseSource(&info, decoding.input, source);
	decoding.progress.progress_monitor = CountScans;
	info.progress = &decoding.progress;
	jpeg_read_header(&info, TRUE);
	if (int(info.image_width) != width || info.image_height < 1)
		return false;
	info.out_color_space = JCS_EXT_RGBA;
	jpeg_start_decompress(&info);
	if (int(info.output_width) != width || info.output_components != 4)
		return false;
	while (info.output_scanline < info.output_height) {
		const int y = int(info.output_scanline);
		JSAMPROW samples = reinterpret_cast<JSAMPROW>(places.Place(y));
		if (!samples)
			return false;
		jpeg_read_scanlines(&info, &samples, 1);
		if (!places.Decoded(y) || !rows.RowDone(y))
			return false;
	}
	// What follows the last row (the end marker) changes nothing of the picture and is not read.
	return true;
}
}

bool DecodeJpeg(TPictureSource& source, int width, int height, TPictureRows& rows)
{
	jpeg_decompress_struct info = {};
	TJpegDecoding decoding;
	info.err = jpeg_std_error(&decoding.errors.manager);
	decoding.errors.manager.error_exit = StopDecoding;
	decoding.errors.manager.emit_message = StopAtWarning;
	decoding.errors.manager.output_message = PrintNothing;
	bool read = false;
	try {
		TRowPlaces places(rows, width);
		read = ReadRows(info, decoding, source, width, rows, places) && int(info.output_height) == height;
	} catch (const std::bad_alloc&) {
	}
	jpeg_destroy_decompress(&info);
	return read;
}
