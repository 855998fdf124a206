# The intro build (the intro preset): the same engine sources as every other build,
# compiled and linked for size, with the setup dialog drawn on a plain pixel canvas
# instead of with Dear ImGui. Without RIZIVIZ_INTRO nothing here changes a target.
option(RIZIVIZ_INTRO "size-optimised player and launcher, dialog without Dear ImGui" OFF)

# The dialog's drawing: Dear ImGui (ui_window.cpp, setup_dialog_view.cpp) or the
# canvas (*_canvas.cpp). rz_subsystem leaves out the other one's files.
if(RIZIVIZ_INTRO)
  # The engine is compiled position-dependent: whatever links it is too.
  add_link_options(-no-pie)
  set(rz_dialog_left_out "/(ui_window|setup_dialog_view)\\.cpp$")
  # The payload follows the stub right after the check word (the stub, trimmed, is 6 144
  # bytes; the packer refuses a stub that outgrows the offset, and nothing in the file
  # needs alignment) and goes through the x86 branch filter; stub and player travel
  # without section headers, and the encoder's literal and position bits suit machine code.
  set(rz_payload_layout RIZIVIZ_PAYLOAD_OFFSET=6148 RIZIVIZ_PAYLOAD_X86_FILTER)
  set(rz_pack_options --trim --properties 3,0,0)
else()
  set(rz_dialog_left_out "_canvas\\.cpp$")
endif()

# rz_intro_settings(TARGET): in the intro build, TARGET is compiled for size with
# link-time optimisation, without exceptions, run-time type information or unwind
# tables; a program is linked without unused sections, symbols or build id.
function(rz_intro_settings target)
  if(NOT RIZIVIZ_INTRO)
    return()
  endif()
  # Only the baseline vector paths, one pixel at a time: the wider ones give the same
  # pixels, faster.
  target_compile_definitions(${target} PRIVATE RIZIVIZ_BASELINE_VECTORS RIZIVIZ_SCALAR_VECTORS)
  # Code generation, at compile and link time alike (link-time optimisation): scalar
  # replacement of aggregates across calls makes specialised copies of functions that
  # cost more bytes than they save; whole-program pointer analysis and maths functions
  # that need not set errno (the same results) save some.
  set(size_options -Oz -fno-ipa-sra -fipa-pta -fno-math-errno)
  target_compile_options(${target} PRIVATE ${size_options} -fno-pie -ffunction-sections
    -fdata-sections -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-ident
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
  set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE ${size_options} -no-pie -Wl,--gc-sections -Wl,-O1
      -Wl,--as-needed -Wl,--hash-style=gnu -Wl,-z,norelro -Wl,-z,noseparate-code -Wl,--build-id=none)
  endif()
endfunction()

# rz_link_show_rows(TARGET): in the intro build, TARGET (a program that plays the
# built-in show) links only the catalogue rows the show uses (data/CMakeLists.txt).
function(rz_link_show_rows target)
  if(RIZIVIZ_INTRO)
    target_link_libraries(${target} PRIVATE riziviz_show_rows)
  endif()
endfunction()

# The default build the intro build's show is compared with (tests/intro/same_show.sh).
set(RIZIVIZ_REFERENCE_BUILD "${PROJECT_SOURCE_DIR}/build/default" CACHE PATH
  "the build whose riziviz-tool renders the reference frames and song")
