# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
# cmake -DPLUGIN=... -DEDITOR=... -P LibrariesStayApart.cmake
# Fails when the plug-in library needs a user-interface library, or when the editor's library
# needs the signal path (the FFT library) or contains the kernel.
execute_process(COMMAND readelf -d ${PLUGIN} OUTPUT_VARIABLE plugin_needs RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${PLUGIN}")
endif()
foreach(library libX11 libcairo libpango)
    if(plugin_needs MATCHES "${library}")
        message(FATAL_ERROR "the plug-in library needs ${library}")
    endif()
endforeach()
execute_process(COMMAND readelf -d ${EDITOR} OUTPUT_VARIABLE editor_needs)
if(editor_needs MATCHES "libfftw")
    message(FATAL_ERROR "the editor's library needs the FFT library")
endif()
execute_process(COMMAND nm -C ${EDITOR} OUTPUT_VARIABLE editor_symbols)
if(editor_symbols MATCHES "MirelExtensionDSPKernel")
    message(FATAL_ERROR "the editor's library contains the kernel")
endif()
