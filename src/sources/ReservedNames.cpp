// The words of C, its library, its compilers and the assemblers that a game's source may not
// take for an array: tables (two of them made by scripts from nasm and the C library's
// headers), and C's rules for the names it keeps for later libraries.
#include "sources/ReservedNames.h"

#include "sources/SourceSpelling.h"

#include <initializer_list>
#include <string_view>
#include <unordered_set>

namespace {

using TWords = std::unordered_set<std::string_view>;

// Every table, made on the first use of any, so that commands other than tosrc do not pay
// for them.
struct TTables
{
    TWords CKeywords = {
        "auto",    "break",  "case",          "char",   "const",    "continue",      "default",
        "do",      "double", "else",          "enum",   "extern",   "float",         "for",
        "goto",    "if",     "inline",        "int",    "long",     "register",      "restrict",
        "return",  "short",  "signed",        "sizeof", "static",   "struct",        "switch",
        "typedef", "union",  "unsigned",      "void",   "volatile", "while",         "alignas",
        "alignof", "bool",   "constexpr",     "false",  "nullptr",  "static_assert", "thread_local",
        "true",    "typeof", "typeof_unqual", "asm"};

    // A header of tiles may well be included from C++, and DOS compilers add words of their own.
    TWords OtherKeywords = {"cdecl",     "far",         "fortran",  "huge",
                            "interrupt", "near",        "pascal",   "catch",
                            "char8_t",   "class",       "concept",  "consteval",
                            "constinit", "const_cast",  "co_await", "co_return",
                            "co_yield",  "decltype",    "delete",   "dynamic_cast",
                            "explicit",  "export",      "friend",   "mutable",
                            "namespace", "new",         "noexcept", "operator",
                            "private",   "protected",   "public",   "reinterpret_cast",
                            "requires",  "static_cast", "template", "this",
                            "throw",     "try",         "typeid",   "typename",
                            "using",     "virtual"};

    // Macros compilers define without an underscore (GCC in its GNU modes, DOS compilers).
    TWords Predefined = {"linux", "unix",  "i386", "i486", "i586", "i686",
                         "sun",   "sparc", "mips", "vax",  "MSDOS"};

    // The standard library's functions, macros and types, header by header, but for those the
    // prefixes below already keep (is..., str..., E..., int..._t and the like).
    TWords CLibrary = {
        // assert.h, complex.h, fenv.h, float.h
        "assert", "NDEBUG", "complex", "imaginary", "I", "CMPLX", "CMPLXF", "CMPLXL", "cabs",
        "cacos", "cacosh", "carg", "casin", "casinh", "catan", "catanh", "ccos", "ccosh", "cexp",
        "cimag", "clog", "conj", "cpow", "cproj", "creal", "csin", "csinh", "csqrt", "ctan",
        "ctanh", "fenv_t", "fexcept_t", "feclearexcept", "fegetexceptflag", "feraiseexcept",
        "fesetexceptflag", "fetestexcept", "fegetround", "fesetround", "fegetenv", "feholdexcept",
        "fesetenv", "feupdateenv", "DECIMAL_DIG",
        // errno.h, inttypes.h, iso646.h, limits.h, locale.h
        "errno", "imaxdiv_t", "imaxabs", "imaxdiv", "and", "and_eq", "bitand", "bitor", "compl",
        "not", "not_eq", "or", "or_eq", "xor", "xor_eq", "CHAR_BIT", "SCHAR_MIN", "SCHAR_MAX",
        "UCHAR_MAX", "CHAR_MIN", "CHAR_MAX", "MB_LEN_MAX", "SHRT_MIN", "SHRT_MAX", "USHRT_MAX",
        "INT_MIN", "INT_MAX", "UINT_MAX", "LONG_MIN", "LONG_MAX", "ULONG_MAX", "LLONG_MIN",
        "LLONG_MAX", "ULLONG_MAX", "lconv", "setlocale", "localeconv",
        // math.h and tgmath.h (the f and l forms are found from these)
        "float_t", "double_t", "HUGE_VAL", "HUGE_VALF", "HUGE_VALL", "INFINITY", "NAN",
        "FP_INFINITE", "FP_NAN", "FP_NORMAL", "FP_SUBNORMAL", "FP_ZERO", "FP_FAST_FMA",
        "FP_FAST_FMAF", "FP_FAST_FMAL", "FP_ILOGB0", "FP_ILOGBNAN", "MATH_ERRNO", "MATH_ERREXCEPT",
        "math_errhandling", "fpclassify", "signbit", "acos", "asin", "atan", "atan2", "cos", "sin",
        "tan", "acosh", "asinh", "atanh", "cosh", "sinh", "tanh", "exp", "exp2", "expm1", "frexp",
        "ilogb", "ldexp", "log", "log10", "log1p", "log2", "logb", "modf", "scalbn", "scalbln",
        "cbrt", "fabs", "hypot", "pow", "sqrt", "erf", "erfc", "lgamma", "tgamma", "ceil", "floor",
        "nearbyint", "rint", "lrint", "llrint", "round", "lround", "llround", "trunc", "fmod",
        "remainder", "remquo", "copysign", "nan", "nextafter", "nexttoward", "fdim", "fmax", "fmin",
        "fma",
        // setjmp.h, signal.h, stdalign.h, stdarg.h, stdatomic.h, stdbool.h, stddef.h, stdint.h
        "jmp_buf", "setjmp", "longjmp", "sig_atomic_t", "signal", "raise", "va_list", "va_start",
        "va_arg", "va_end", "va_copy", "kill_dependency", "ptrdiff_t", "size_t", "max_align_t",
        "wchar_t", "NULL", "offsetof", "PTRDIFF_MIN", "PTRDIFF_MAX", "SIZE_MAX", "WCHAR_MIN",
        "WCHAR_MAX", "WINT_MIN", "WINT_MAX", "INTMAX_C", "UINTMAX_C",
        // stdio.h
        "FILE", "fpos_t", "BUFSIZ", "EOF", "FOPEN_MAX", "FILENAME_MAX", "L_tmpnam", "SEEK_CUR",
        "SEEK_END", "SEEK_SET", "TMP_MAX", "stderr", "stdin", "stdout", "remove", "rename",
        "tmpfile", "tmpnam", "fclose", "fflush", "fopen", "freopen", "setbuf", "setvbuf", "fprintf",
        "fscanf", "printf", "scanf", "snprintf", "sprintf", "sscanf", "vfprintf", "vfscanf",
        "vprintf", "vscanf", "vsnprintf", "vsprintf", "vsscanf", "fgetc", "fgets", "fputc", "fputs",
        "getc", "getchar", "gets", "putc", "putchar", "puts", "ungetc", "fread", "fwrite",
        "fgetpos", "fseek", "fsetpos", "ftell", "rewind", "clearerr", "feof", "ferror", "perror",
        // stdlib.h, stdnoreturn.h
        "div_t", "ldiv_t", "lldiv_t", "EXIT_FAILURE", "EXIT_SUCCESS", "RAND_MAX", "MB_CUR_MAX",
        "atof", "atoi", "atol", "atoll", "rand", "srand", "aligned_alloc", "calloc", "free",
        "malloc", "realloc", "abort", "atexit", "at_quick_exit", "exit", "getenv", "quick_exit",
        "system", "bsearch", "qsort", "abs", "labs", "llabs", "div", "ldiv", "lldiv", "mblen",
        "mbtowc", "wctomb", "mbstowcs", "noreturn",
        // threads.h, time.h, uchar.h
        "once_flag", "call_once", "ONCE_FLAG_INIT", "TSS_DTOR_ITERATIONS", "clock_t", "time_t",
        "CLOCKS_PER_SEC", "timespec", "tm", "clock", "difftime", "mktime", "time", "timespec_get",
        "asctime", "ctime", "gmtime", "localtime", "char16_t", "char32_t", "mbrtoc16", "c16rtomb",
        "mbrtoc32", "c32rtomb",
        // wchar.h, wctype.h
        "mbstate_t", "wint_t", "WEOF", "fwprintf", "fwscanf", "swprintf", "swscanf", "vfwprintf",
        "vfwscanf", "vswprintf", "vswscanf", "vwprintf", "vwscanf", "wprintf", "wscanf", "fgetwc",
        "fgetws", "fputwc", "fputws", "fwide", "getwc", "getwchar", "putwc", "putwchar", "ungetwc",
        "wmemchr", "wmemcmp", "wmemcpy", "wmemmove", "wmemset", "btowc", "wctob", "mbsinit",
        "mbrlen", "mbrtowc", "wcrtomb", "mbsrtowcs", "wctrans_t", "wctype_t", "wctrans", "wctype"};

    // Words MASM reads as its own that NASM does not (NASM's are in the generated table).
    TWords MasmWords = {
        "addr",     "alias",   "assume",     "basic",    "c",        "catstr", "comm",
        "comment",  "dup",     "echo",       "else",     "elseif",   "end",    "endif",
        "endm",     "endp",    "ends",       "eq",       "even",     "exitm",  "externdef",
        "extrn",    "flat",    "for",        "forc",     "fortran",  "fword",  "ge",
        "goto",     "group",   "gt",         "high",     "highword", "if",     "ifb",
        "ifdef",    "ifdif",   "ifdifi",     "ife",      "ifidn",    "ifidni", "ifnb",
        "ifndef",   "include", "includelib", "instr",    "invoke",   "irp",    "irpc",
        "label",    "le",      "length",     "lengthof", "local",    "low",    "lowword",
        "lroffset", "lt",      "macro",      "mask",     "memory",   "mod",    "name",
        "ne",       "offset",  "opattr",     "option",   "page",     "pascal", "popcontext",
        "private",  "proc",    "proto",      "ptr",      "public",   "purge",  "pushcontext",
        "readonly", "real10",  "real4",      "real8",    "record",   "repeat", "rept",
        "sbyte",    "sdword",  "shl",        "shr",      "size",     "sizeof", "sizestr",
        "stack",    "stdcall", "struct",     "substr",   "subtitle", "subttl", "sword",
        "syscall",  "tbyte",   "textequ",    "this",     "title",    "type",   "typedef",
        "union",    "until",   "vararg",     "while",    "width"};

    // What this system's C library declares or defines beyond the standard (POSIX and GNU names
    // its headers show in the compiler's default mode), found by compiling each.
    TWords SystemLibrary = {
#include "sources/CLibraryNames.inc"
    };

    TWords NasmWords = {
#include "sources/AsmReservedWords.inc"
    };
};

const TTables& Tables()
{
    static const TTables tables;
    return tables;
}

bool StartsWith(std::string_view word, std::string_view prefix)
{
    return word.substr(0, prefix.size()) == prefix;
}

bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsUpperOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// C keeps for its library every name of these forms, used now or to come.
bool KeptForTheLibrary(std::string_view word)
{
    const auto followedBy = [&](std::string_view prefix, bool (*next)(char)) {
        return StartsWith(word, prefix) && word.size() > prefix.size() && next(word[prefix.size()]);
    };
    for (const std::string_view prefix : {"is", "to", "str", "mem", "wcs"})
        if (followedBy(prefix, IsLower))
            return true;
    for (const std::string_view prefix : {"E", "SIG", "SIG_", "LC_", "FE_"})
        if (followedBy(prefix, IsUpperOrDigit))
            return true;
    for (const std::string_view prefix : {"PRI", "SCN"})
        if (followedBy(prefix, [](char c) { return IsLower(c) || c == 'X'; }))
            return true;
    for (const std::string_view prefix :
         {"FLT_", "DBL_", "LDBL_", "ATOMIC_", "atomic_", "cnd_", "mtx_", "thrd_", "tss_", "TIME_"})
        if (StartsWith(word, prefix))
            return true;
    const bool sizedInteger = StartsWith(word, "int") || StartsWith(word, "uint");
    const bool ofStdint =
        (StartsWith(word, "INT") || StartsWith(word, "UINT")) &&
        (word.ends_with("_MAX") || word.ends_with("_MIN") || word.ends_with("_C"));
    return (sizedInteger && word.ends_with("_t")) || ofStdint;
}

// The math library's float and long double forms: sinf and sinl beside sin.
bool IsMathForm(std::string_view word)
{
    return word.size() > 1 && (word.back() == 'f' || word.back() == 'l') &&
           Tables().CLibrary.count(word.substr(0, word.size() - 1)) > 0;
}

} // namespace

std::optional<std::string> WhyReserved(const std::string& identifier)
{
    const std::string_view word = identifier;
    if (Tables().CKeywords.count(word))
        return "a C keyword";
    if (Tables().OtherKeywords.count(word))
        return "a keyword of C++ or of DOS C compilers";
    if (word == "main")
        return "the C program's entry point";
    if (StartsWith(word, "_"))
        return "kept by C for the compiler and its library (it begins with _)";
    if (Tables().Predefined.count(word))
        return "a macro compilers predefine";
    if (Tables().CLibrary.count(word) || IsMathForm(word))
        return "a name of the C library";
    if (KeptForTheLibrary(word))
        return "kept by C for its library";
    if (Tables().SystemLibrary.count(word))
        return "a name the C library's headers declare or define";
    const std::string lower = Lowered(word);
    if (Tables().NasmWords.count(lower) || Tables().MasmWords.count(lower))
        return "an assembler register, instruction or directive";
    return std::nullopt;
}
