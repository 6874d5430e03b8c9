#pragma once

// The few HarfBuzz calls the shaping fonts' advances are served through. The build root carries
// HarfBuzz as the library Qt shapes with, without its headers: these are its stable C interface,
// as its headers declare it.

#include <cstdint>

// Qt's own: the font it shapes an engine's text with, and the metrics switch it sets on that font
// before each shaping (it declares hb_font_t as the same incomplete type).
#include <QtGui/private/qharfbuzzng_p.h>

extern "C" {

typedef struct hb_font_funcs_t hb_font_funcs_t;
typedef uint32_t hb_codepoint_t;
typedef int32_t hb_position_t;
typedef int hb_bool_t;
typedef void (*hb_destroy_func_t)(void* user_data);
typedef struct hb_user_data_key_t
{
    char unused;
} hb_user_data_key_t;

typedef hb_position_t (*hb_font_get_glyph_advance_func_t)(
    hb_font_t* font, void* font_data, hb_codepoint_t glyph, void* user_data);
typedef hb_position_t (*hb_font_get_glyph_kerning_func_t)(
    hb_font_t* font, void* font_data, hb_codepoint_t first_glyph, hb_codepoint_t second_glyph, void* user_data);

hb_font_funcs_t* hb_font_funcs_create(void);
void hb_font_funcs_destroy(hb_font_funcs_t* ffuncs);
void hb_font_funcs_make_immutable(hb_font_funcs_t* ffuncs);
void hb_font_funcs_set_glyph_h_advance_func(
    hb_font_funcs_t* ffuncs, hb_font_get_glyph_advance_func_t func, void* user_data, hb_destroy_func_t destroy);
void hb_font_funcs_set_glyph_h_kerning_func(
    hb_font_funcs_t* ffuncs, hb_font_get_glyph_kerning_func_t func, void* user_data, hb_destroy_func_t destroy);

void hb_font_set_funcs(hb_font_t* font, hb_font_funcs_t* klass, void* font_data, hb_destroy_func_t destroy);
void hb_font_set_parent(hb_font_t* font, hb_font_t* parent);
hb_bool_t hb_font_set_user_data(
    hb_font_t* font, hb_user_data_key_t* key, void* data, hb_destroy_func_t destroy, hb_bool_t replace);
void* hb_font_get_user_data(const hb_font_t* font, hb_user_data_key_t* key);
hb_position_t hb_font_get_glyph_h_kerning(hb_font_t* font, hb_codepoint_t left_glyph, hb_codepoint_t right_glyph);

} // extern "C"
