# The reference pictures of the decoders' tests, 19 x 7: colour (x * 5 + y * 3) % N of the table
# below, N = 2 for 'mono' and 12 for 'colours' and 'alpha' (whose alpha is 0, 128, 255 by
# (x + y) % 3). Writes a PPM, or a PAM for 'alpha', to standard output.
import sys

TABLE = [(0,0,0),(255,255,255),(0,170,170),(170,0,170),(85,85,85),(255,85,85),(85,255,85),(85,85,255),
         (255,255,85),(170,85,0),(0,0,170),(0,170,0)]
kind = sys.argv[1]
w, h = 19, 7
n = 2 if kind == 'mono' else 12
out = sys.stdout.buffer
if kind == 'alpha':
    out.write(b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' % (w, h))
    for y in range(h):
        for x in range(w):
            r, g, b = TABLE[(x * 5 + y * 3) % n]
            out.write(bytes([r, g, b, (0, 128, 255)[(x + y) % 3]]))
else:
    out.write(b'P6\n%d %d\n255\n' % (w, h))
    for y in range(h):
        for x in range(w):
            out.write(bytes(TABLE[(x * 5 + y * 3) % n]))
