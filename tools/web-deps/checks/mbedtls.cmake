# The answers of mbedtls's configure checks for the web build (scripts/bootstrap.d/30-web-deps).
# key: emcc 3.1.6; clang version 14.0.6; node v20.20.2; cmake 3.25.1; source mbedtls-2.28.3; options 9e9ca89cd6991b7f
