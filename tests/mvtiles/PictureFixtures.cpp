// Picture fixtures made by other programs, and the reference BSAVE writer.
#include "PictureFixtures.h"

#include "files/TilesIO.h"

#include <cstdlib>
#include <fstream>

// Makes input pictures for tests and the expected bytes of CGA screen dumps. MakeSheet comes
// first, as it leaves the sheet.ppm that the LBM and PCX makers can take as their source; each of
// these writes a Python script into the working folder and runs it through Shell. The free
// functions build a screen in memory from a callback giving the colour number of each point, and
// SheetOnScreen is such a source of colours once it is bound to a bank.
void MvtilesPictures::Shell(const std::string& command)
{
    // A failed ASSERT returns from Shell only, so the calling function carries on after it, with
    // the test already marked as failed.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void MvtilesPictures::MakeSheet()
{
    ASSERT_EQ(WriteTilesFile("saved.cga", PatternBank()), TWriteResult::Written);
    ASSERT_EQ(Run({"topng", "saved.cga", "sheet.png"}), ExitOk) << err.str();
    // The scripts read the plain PPM this produces: width and height from its text header, then
    // three bytes a pixel at the end.
    Shell("pngtopnm sheet.png > sheet.ppm 2>/dev/null");
}

// The transparent index counts the picture's distinct colours sorted by their bytes, so with all
// four present black is 0, cyan 1, magenta 2 and white 3. A negative index means no transparent
// colour.
void MvtilesPictures::MakeChunkyLbm(const std::string& ppm, const std::string& lbm,
                                    int transparentIndex)
{
    // BMHD: width, height, x, y, planes, masking (2: a transparent colour), compression,
    // padding, transparent colour, aspect, page size; then CMAP and a byte a pixel in BODY.
    const std::string script = R"(
import struct, sys
src, dst, key = sys.argv[1], sys.argv[2], int(sys.argv[3])
raw = open(src, 'rb').read()
w, h = int(raw.split()[1]), int(raw.split()[2])
rgb = raw[-w * h * 3:]
pixels = [rgb[i:i + 3] for i in range(0, len(rgb), 3)]
colours = sorted(set(pixels))
def chunk(kind, body):
    return kind + struct.pack('>I', len(body)) + body + (b'\0' if len(body) % 2 else b'')
bmhd = struct.pack('>HHhhBBBBHBBhh', w, h, 0, 0, 8, 2 if key >= 0 else 0, 0, 0, max(key, 0),
                   10, 11, w, h)
body = bytes(colours.index(p) for p in pixels)
form = b'PBM ' + chunk(b'BMHD', bmhd) + chunk(b'CMAP', b''.join(colours)) + chunk(b'BODY', body)
open(dst, 'wb').write(b'FORM' + struct.pack('>I', len(form)) + form)
)";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python opens it.
    std::ofstream("lbm.py") << script;
    Shell("python3 lbm.py " + ppm + " " + lbm + " " + std::to_string(transparentIndex));
}

// The header argument must be zeros, cga or version3; another word, or a pixel outside the four
// colours, stops the script and fails Shell. A row of 256 pixels takes 64 bytes. Runs stop at 63,
// so 64 white bytes become FF FF C1 FF: a lone byte of 0xC0 or more needs a count too, or it would
// be read as one.
void MvtilesPictures::MakeCgaPcx(const std::string& ppm, const std::string& pcx,
                                 const std::string& header)
{
    // Rows of whole, even byte counts, each run-length coded: 0xC0 + N, then the byte.
    const std::string script = R"(
import struct, sys
src, dst, header = sys.argv[1:4]
raw = open(src, 'rb').read()
w, h = int(raw.split()[1]), int(raw.split()[2])
rgb = raw[-w * h * 3:]
numbers = {b'\0\0\0': 0, b'\0\xff\xff': 1, b'\xff\0\xff': 2, b'\xff\xff\xff': 3}
line = ((w + 3) // 4 + 1) // 2 * 2
body = bytearray()
for y in range(h):
    row = bytearray(line)
    for x in range(w):
        at = (y * w + x) * 3
        row[x // 4] |= numbers[rgb[at:at + 3]] << (6 - 2 * (x % 4))
    i = 0
    while i < line:
        n = 1
        while i + n < line and n < 63 and row[i + n] == row[i]:
            n += 1
        if n > 1 or row[i] >= 0xC0:
            body.append(0xC0 | n)
        body.append(row[i])
        i += n
palette = {'zeros': bytes(48), 'cga': bytes([0x10, 0, 0, 0x60]) + bytes(44),
           'version3': bytes(range(48))}[header]
version = 3 if header == 'version3' else 5
head = struct.pack('<BBBBHHHHHH', 10, version, 1, 2, 0, 0, w - 1, h - 1, 320, 200) + palette
head += bytes([0, 1]) + struct.pack('<HH', line, 1)
open(dst, 'wb').write(head + bytes(128 - len(head)) + body)
)";
    std::ofstream("pcx.py") << script;
    Shell("python3 pcx.py " + ppm + " " + pcx + " " + header);
}

std::size_t MvtilesPictures::SheetPixelsOf(const TBank& bank, int value)
{
    std::size_t count = 0;
    for (const TTile& tile : bank)
        for (const std::uint8_t v : tile)
            count += v == value ? 1 : 0;
    return count;
}

// Searches along the rows of the whole sheet, not tile by tile, so (16, 0) in tile 1 comes before
// (0, 1) in tile 0. Gives the word none if the value does not occur.
std::string MvtilesPictures::FirstSheetPixelOf(const TBank& bank, int value)
{
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            if (SheetOnScreen(bank, x, y) == value)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "none";
}

std::vector<std::uint8_t> ReferenceScreenMemory(const std::function<int(int, int)>& pixel)
{
    // Even rows start at 0 and odd rows at 0x2000, 80 bytes each, with the leftmost pixel in the
    // top two bits. Point (5, 3) goes to 0x2000 + 80 + 1, shifted by 4. The callback must return 0
    // to 3, or its bits would spill into neighbouring pixels.
    std::vector<std::uint8_t> memory(16384, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            memory[static_cast<std::size_t>((y % 2) * 0x2000 + (y / 2) * 80 + x / 4)] |=
                static_cast<std::uint8_t>(pixel(x, y) << (6 - 2 * (x % 4)));
    return memory;
}

std::vector<std::uint8_t> BsaveHeader(unsigned segment, unsigned offset, std::size_t length)
{
    // After the marker byte each number is stored low byte first: segment 0xB800 as 00 B8, length
    // 16384 as 00 40. A length above 65535 does not fit the two bytes.
    return {0xFD,
            static_cast<std::uint8_t>(segment & 0xFF),
            static_cast<std::uint8_t>(segment >> 8),
            static_cast<std::uint8_t>(offset & 0xFF),
            static_cast<std::uint8_t>(offset >> 8),
            static_cast<std::uint8_t>(length & 0xFF),
            static_cast<std::uint8_t>(length >> 8)};
}

std::vector<std::uint8_t> ReferenceBsave(const std::function<int(int, int)>& pixel,
                                         std::size_t length)
{
    const std::vector<std::uint8_t> memory = ReferenceScreenMemory(pixel);
    std::vector<std::uint8_t> file = BsaveHeader(0xB800, 0, length);
    // The length may be at most 16384, the size of memory, or the copy would run past its end. A
    // shorter one cuts the screen off, and the header agrees with it.
    file.insert(file.end(), memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(length));
    return file;
}

int SheetOnScreen(const TBank& bank, int x, int y)
{
    // The sheet fills the top left 256 x 128 of the 320 x 200 screen, and the rest is colour 0.
    // Without this check x = 256 would give the column number 16 and read from the next row of
    // tiles.
    if (x >= 256 || y >= 128)
        return 0;
    return bank[y / 16 * 16 + x / 16][PixelIndex(x % 16, y % 16)];
}
