# The program's own parts and demo projects: written at build time by a small
# program with the library's own part, tree and project writers, and built
# into the library as resources. Fixed GUIDs and entry times make every build
# write the same bytes.
add_executable(tesvano_make_builtin_content
               ${CMAKE_CURRENT_LIST_DIR}/make_builtin_content.cpp
               ${CMAKE_CURRENT_LIST_DIR}/../repository_tree.cpp
               ${CMAKE_CURRENT_LIST_DIR}/../repository_store.cpp)
target_link_libraries(tesvano_make_builtin_content PRIVATE io model i18n core Qt6::Core)
target_compile_options(tesvano_make_builtin_content PRIVATE -Wall -Wextra)

set(builtin_content_dir ${CMAKE_CURRENT_BINARY_DIR}/library_builtin)
set(builtin_content_files ${builtin_content_dir}/builtin_parts.zip ${builtin_content_dir}/builtin_demo.zip)
add_custom_command(OUTPUT ${builtin_content_files}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${builtin_content_dir}
                   COMMAND tesvano_make_builtin_content ${builtin_content_files}
                   DEPENDS tesvano_make_builtin_content
                   COMMENT "Writing the built-in parts and demo projects")
qt_add_resources(library builtin_content PREFIX /library BASE ${builtin_content_dir} FILES ${builtin_content_files})
