# Settings of the build: compiled into one generated header. Secrets are never logged.
set(TILEPATH_AES_KEY "Tp7rK2mQ9xW4bN6v" CACHE STRING "Cipher key: 16 ASCII letters and digits")
set(TILEPATH_AES_IV "Lh3sD8fJ1cZ5gY0e" CACHE STRING "Cipher vector: 16 ASCII letters and digits")
set(TILEPATH_AD_UNIT_ID "local-rewarded-0001" CACHE STRING "Rewarded ad unit identifier")
set(TILEPATH_ATTRIBUTION_APP_TOKEN "tilepathlocl" CACHE STRING "Attribution app token: 12 lowercase letters")
set(TILEPATH_ATTRIBUTION_SECRET "1,2381946723,1904381128,3485720934,1028374655" CACHE STRING
    "Attribution app secret: a secret id and four 32-bit unsigned numbers, comma separated")
set(TILEPATH_ATTRIBUTION_EVENT_TOKENS "adShown=adshw1;retention2=rtn002;retention3=rtn003;retention4=rtn004;retention5=rtn005" CACHE STRING "Attribution event tokens, name=token;name=token (adShown, retention2 to retention5)")
set(TILEPATH_ANDROID_STORE_LINK "https://example.com/tilepath/android" CACHE STRING
    "The game's Android store page (sharing; rating on every platform but Apple's)")
set(TILEPATH_IOS_STORE_LINK "https://example.com/tilepath/ios" CACHE STRING
    "The game's iOS store page (sharing; rating on Apple's platforms)")

# Build folders configured before these settings had their forms keep the old defaults in their cache: move
# those (and only those) to the new defaults.
if(TILEPATH_ATTRIBUTION_APP_TOKEN STREQUAL "tilepathlocal01")
    set(TILEPATH_ATTRIBUTION_APP_TOKEN "tilepathlocl" CACHE STRING "Attribution app token: 12 lowercase letters" FORCE)
endif()
if(TILEPATH_ATTRIBUTION_SECRET STREQUAL "local-attribution-secret")
    set(TILEPATH_ATTRIBUTION_SECRET "1,2381946723,1904381128,3485720934,1028374655" CACHE STRING
        "Attribution app secret: a secret id and four 32-bit unsigned numbers, comma separated" FORCE)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/SettingForms.cmake)
foreach(setting TILEPATH_AES_KEY TILEPATH_AES_IV TILEPATH_ATTRIBUTION_APP_TOKEN TILEPATH_ATTRIBUTION_SECRET
        TILEPATH_ATTRIBUTION_EVENT_TOKENS TILEPATH_ANDROID_STORE_LINK TILEPATH_IOS_STORE_LINK)
    tilepath_setting_form_error(${setting} "${${setting}}" error)
    if(error)
        # The value itself is not shown: some settings are secrets.
        message(FATAL_ERROR "${setting} ${error}")
    endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/tilepath/BuildSettings.h @ONLY)
add_library(tilepath_settings INTERFACE)
target_include_directories(tilepath_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
