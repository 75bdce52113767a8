#pragma once
// Keys and signatures made with the minisign command-line tool over the text "hola instalador\n".
namespace cx::news::prueba {
inline constexpr const char* DATOS = "hola instalador\n";
inline constexpr const char* CLAVE_A = "untrusted comment: minisign public key B062B8660ECCC5EA\n"
    "RWTqxcwOZrhisEzC4m+GoXI2qY1l6jOKLaFWS7yEOlp6nMeiVTnzTehb\n"
    "";
// The same key as the build stores it: the ".pub" text in base64.
inline constexpr const char* CLAVE_A_B64 = "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQjA2MkI4NjYwRUNDQzVFQQpSV1RxeGN3T1pyaGlzRXpDNG0rR29YSTJxWTFsNmpPS0xhRldTN3lFT2xwNm5NZWlWVG56VGVoYgo=";
inline constexpr const char* CLAVE_B = "untrusted comment: minisign public key A3A6CE3B35B7B805\n"
    "RWQFuLc1O86mowVpAmLpqmEtfSHLdiNuIpm9h7sHOu4V162ZeOTfVXza\n"
    "";
// Pre-hashed (BLAKE2b-512), minisign's default.
inline constexpr const char* FIRMA_A = "untrusted comment: signature from minisign secret key\n"
    "RUTqxcwOZrhisKxwQeadExnQLTC++tb/6EXqsFPx7dZQcueAaD6q0agKEh6sgAoJfFBg4Wlk+8VCl/JqsKlID7iECyB99cLzXww=\n"
    "trusted comment: archivo de prueba\n"
    "OeNzwOcHMfuSo2cTtgD27eXejUTO6mSXOABlptz6DZM4OYawIcu15/45dfOpwiOwMUhF0D27FwvVDH9pT2mYBQ==\n"
    "";
// The whole file signed (minisign -l).
inline constexpr const char* FIRMA_A_ENTERA = "untrusted comment: signature from minisign secret key\n"
    "RWTqxcwOZrhisJZJ9zuA8VR1iURM7hzxmZp1aFCUvSjIQU9Z1S90tqHu8UcFt6sL97mZFPDYEd5/dfbYeSRy5T7M33OLewR2SwY=\n"
    "trusted comment: timestamp:1797422048	file:f.bin\n"
    "A4Ilc447m5bjFnGde4DKVFODLAQmlzPrcT3TGFyQ/zV+dCHyN03wevgbFQHijmcpJCdDKc/CaK1wiDm3PrO8DQ==\n"
    "";
}  // namespace cx::news::prueba
