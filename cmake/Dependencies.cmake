# Every dependency is a Debian package (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)
if(NOT ZP_DESKTOP_LIBRARIES)
    # An architecture Debian ships only the C and C++ runtimes for: GoogleTest
    # is built from the sources libgtest-dev installs, and nothing else is used.
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    endif()
    return()
endif()
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
if(ZP_BENCH)
    find_package(benchmark REQUIRED)
endif()
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
find_package(JPEG REQUIRED)
# The line editor of xthost run --interactive.
pkg_check_modules(LIBEDIT REQUIRED IMPORTED_TARGET libedit)

# The libraries loaded at their first use, each with the functions the
# project calls (cmake/LazyLibraries.cmake). zlib is linked as it is: it is
# small, and libpng and libtiff bring it anyway.
include(LazyLibraries)
zp_lazy_library(cairo PkgConfig::CAIRO
    cairo_arc cairo_clip cairo_close_path cairo_create cairo_destroy cairo_fill
    cairo_fill_preserve cairo_font_extents cairo_format_stride_for_width
    cairo_get_source cairo_image_surface_create cairo_image_surface_create_for_data
    cairo_image_surface_create_from_png cairo_image_surface_get_height
    cairo_image_surface_get_stride cairo_image_surface_get_width cairo_line_to cairo_move_to
    cairo_new_sub_path cairo_paint cairo_paint_with_alpha cairo_pattern_add_color_stop_rgb
    cairo_pattern_create_linear cairo_pattern_destroy cairo_pattern_set_extend
    cairo_pattern_set_filter cairo_pop_group_to_source cairo_push_group cairo_rectangle
    cairo_restore cairo_save cairo_scale cairo_select_font_face cairo_set_font_size
    cairo_set_line_width cairo_set_operator cairo_set_source cairo_set_source_rgb
    cairo_set_source_rgba cairo_set_source_surface cairo_show_text cairo_status_to_string
    cairo_stroke cairo_surface_destroy cairo_surface_flush cairo_surface_reference
    cairo_surface_set_user_data cairo_surface_status cairo_surface_write_to_png
    cairo_surface_write_to_png_stream cairo_text_extents cairo_translate
)
zp_lazy_library(gio PkgConfig::GIO
    g_ascii_strcasecmp g_ascii_strdown g_ascii_tolower g_cancellable_cancel
    g_cancellable_get_type g_cancellable_new g_clear_error g_content_type_get_icon
    g_content_type_guess g_dbus_address_escape_value g_dbus_connection_call_sync
    g_dbus_connection_close_sync g_dbus_connection_flush_sync g_dbus_connection_new_for_address
    g_dbus_connection_new_for_address_finish g_dbus_connection_send_message g_dbus_is_name
    g_dbus_is_unique_name g_dbus_message_new_method_call g_dbus_message_set_body
    g_dbus_message_set_flags g_file_set_contents g_file_test g_filename_display_basename
    g_filename_from_uri g_filename_to_uri g_find_program_in_path g_free g_get_home_dir
    g_get_language_names g_getenv g_key_file_free g_key_file_get_boolean g_key_file_get_keys
    g_key_file_get_locale_string g_key_file_get_start_group g_key_file_get_string
    g_key_file_get_string_list g_key_file_get_value g_key_file_has_group
    g_key_file_load_from_data g_key_file_new g_key_file_set_list_separator
    g_main_context_iteration g_main_context_new g_main_context_pop_thread_default
    g_main_context_push_thread_default g_main_context_unref g_mkdir_with_parents g_object_ref
    g_object_unref g_path_get_basename g_path_get_dirname g_path_is_absolute g_settings_get_int
    g_settings_new g_settings_schema_has_key g_settings_schema_source_get_default
    g_settings_schema_source_lookup g_settings_schema_unref g_shell_parse_argv g_source_attach
    g_source_destroy g_source_set_callback g_source_unref g_spawn_async g_str_has_suffix
    g_strcmp0 g_strfreev g_strsplit g_themed_icon_get_names g_themed_icon_get_type
    g_timeout_source_new g_type_check_instance_cast g_type_check_instance_is_a
    g_unichar_tolower g_unichar_toupper g_uri_get_path g_uri_is_valid g_uri_parse
    g_uri_parse_scheme g_uri_resolve_relative g_uri_unescape_string g_uri_unref
    g_utf8_normalize g_variant_builder_add g_variant_builder_init g_variant_get
    g_variant_iter_free g_variant_iter_next g_variant_new g_variant_type_checked_
    g_variant_unref
)
zp_lazy_library(lcms2 PkgConfig::LCMS2
    cmsCloseProfile cmsCreateContext cmsDeleteContext cmsOpenProfileFromMemTHR cmsReadRawTag
    cmsSetLogErrorHandlerTHR
)
zp_lazy_library(tiff PkgConfig::LIBTIFF
    TIFFClientOpenExt TIFFClose TIFFGetField TIFFGetFieldDefaulted TIFFIsTiled
    TIFFOpenOptionsAlloc TIFFOpenOptionsFree TIFFOpenOptionsSetErrorHandlerExtR
    TIFFOpenOptionsSetWarningHandlerExtR TIFFRGBAImageOK TIFFReadRGBAStrip TIFFReadRGBATile
)
zp_lazy_library(png PkgConfig::LIBPNG
    png_create_info_struct png_create_read_struct png_destroy_read_struct png_get_bit_depth
    png_get_channels png_get_color_type png_get_error_ptr png_get_image_height
    png_get_image_width png_get_pHYs png_init_io png_longjmp png_read_end png_read_info
    png_read_row png_read_update_info png_set_background png_set_expand png_set_gray_to_rgb
    png_set_interlace_handling png_set_longjmp_fn png_set_strip_16
)
zp_lazy_library(jpeg JPEG::JPEG
    jpeg_CreateDecompress jpeg_abort_decompress jpeg_destroy_decompress jpeg_finish_decompress
    jpeg_read_header jpeg_read_scanlines jpeg_save_markers jpeg_start_decompress jpeg_std_error
    jpeg_stdio_src
)
zp_lazy_library(xml2 PkgConfig::LIBXML2
    xmlFreeTextReader xmlGetLineNo xmlReaderForMemory xmlTextReaderConstName
    xmlTextReaderConstValue xmlTextReaderCurrentNode xmlTextReaderDepth
    xmlTextReaderGetParserLineNumber xmlTextReaderIsEmptyElement xmlTextReaderMoveToElement
    xmlTextReaderMoveToNextAttribute xmlTextReaderNodeType xmlTextReaderRead
    xmlTextReaderSetStructuredErrorHandler
)
zp_lazy_library(edit PkgConfig::LIBEDIT
    add_history readline
)
