#include "platform/JpegFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace
{
const std::size_t SourceBufferBytes = 65536;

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

// Decodes every row as red, green, blue and opaque alpha and hands each on; false where the file is damaged, its
// sides are not those given or a row is refused. Only plain structures live here, since the library reports by a long jump: the row
// belongs to the caller.
bool ReadRows(jpeg_decompress_struct& info, TJpegErrors& errors, TJpegInput& input, TPictureSource& source,
	std::vector<std::uint32_t>& row, const TPictureRowSink& takeRow)
{
	if (setjmp(errors.jump))
		return false;
	jpeg_create_decompress(&info);
	UseSource(&info, input, source);
	jpeg_read_header(&info, TRUE);
	if (info.image_width != row.size() || info.image_height < 1)
		return false;
	info.out_color_space = JCS_EXT_RGBA;
	jpeg_start_decompress(&info);
	if (info.output_width != row.size() || info.output_components != 4)
		return false;
	while (info.output_scanline < info.output_height) {
		const int y = int(info.output_scanline);
		JSAMPROW samples = reinterpret_cast<JSAMPROW>(row.data());
		jpeg_read_scanlines(&info, &samples, 1);
		if (!takeRow(y, row.data()))
			return false;
	}
	// What follows the last row (the end marker) changes nothing of the picture and is not read.
	return true;
}
}

bool DecodeJpeg(TPictureSource& source, int width, int height, const TPictureRowSink& takeRow)
{
	jpeg_decompress_struct info;
	TJpegErrors errors;
	TJpegInput input;
	info.err = jpeg_std_error(&errors.manager);
	errors.manager.error_exit = StopDecoding;
	errors.manager.emit_message = StopAtWarning;
	errors.manager.output_message = PrintNothing;
	std::vector<std::uint32_t> row(width);
	const bool read = ReadRows(info, errors, input, source, row, takeRow) && int(info.output_height) == height;
	jpeg_destroy_decompress(&info);
	return read;
}
