# Build settings: values that differ between deployments. Set them with -D<NAME>=<value>.
# Sources read them from <BuildSettings.h>. The defaults are development values.

set(KESTRIN_SCRAMBLE_KEY 0x5A CACHE STRING "The byte, not 0, that scrambles frames of serial 0; the servers use the same")

set(KESTRIN_RANKING_WEB_LINK "https://www.example.com/" CACHE STRING "The web site of a ranking that names none")

# A setting whose value must match a regular expression.
function(kestrin_checked_setting name default pattern description)
    set(${name} "${default}" CACHE STRING "${description}")
    if(NOT "${${name}}" MATCHES "${pattern}")
        message(FATAL_ERROR "${name} must be: ${description}")
    endif()
endfunction()

# Packs, scripts and assets are enciphered with a key and a sign derived from these. They open only in builds that agree.
kestrin_checked_setting(KESTRIN_SCRIPT_KEY_SEED "kestrin-dev-key0" "." "The seed of the script key, not empty")
kestrin_checked_setting(KESTRIN_SCRIPT_SIGN_SEED "kestrin-dev-sign" "." "The seed of the script sign, not empty")

# Each %s becomes the time of the first start. After a change, stored secure game data reads as empty.
string(REPEAT "%s[^%]*" 5 five_places)
string(REPEAT "%s[^%]*" 3 three_places)
kestrin_checked_setting(KESTRIN_GAME_DATA_KEY_TEMPLATE "k%s-dev%s-game%s-data%s-key%s" "^[^%]*${five_places}$"
    "The text of the game-data key, with five %s")
kestrin_checked_setting(KESTRIN_GAME_DATA_SIGN_TEMPLATE "k%s-dev%s-sign%s" "^[^%]*${three_places}$"
    "The text of the game-data sign, with three %s")

kestrin_checked_setting(KESTRIN_DEFAULT_PATCH_URI "https://content.example.com/GameAssets" "^https?://"
    "The HTTP address of the asset sets, for environments without the setting PatchUri")

# The sites of the desktop's web deposit. Those named TEST serve the environments "development" and "testing".
kestrin_checked_setting(KESTRIN_MEMBER_SITE "https://member.example.com/" "^https?://.*/$"
    "The HTTP address of the member site, ending in a slash")
kestrin_checked_setting(KESTRIN_TEST_MEMBER_SITE "https://member.test.example.com/" "^https?://.*/$"
    "The HTTP address of the member site for tests, ending in a slash")
kestrin_checked_setting(KESTRIN_MAIN_HOST "www.example.com" "^[^/]+$" "The bare host of the main web site")
kestrin_checked_setting(KESTRIN_TEST_MAIN_HOST "www.test.example.com" "^[^/]+$"
    "The bare host of the main web site for tests")

set(KESTRIN_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(cmake/BuildSettings.h.in ${KESTRIN_GENERATED_DIR}/BuildSettings.h @ONLY)
