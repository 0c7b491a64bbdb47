# Shared by the scripts that need the TinyLlama-shaped Q4_K_M test model (bench/, the
# demo): makes it once into the user's cache, never into the repository, and prints its
# path. Its name follows the generator's sources, so a changed generator makes a new model.
#
#   model=$(tinyllama_shape_model ROOT BUILD PREFIX)
#
# ROOT is the repository, BUILD a build tree with make-test-model built, PREFIX the
# inference library's prefix (scripts/setup.sh --prefix), which holds the vocabulary.
tinyllama_shape_model() {
  local root=$1 build=$2 prefix=$3
  local cache="${CORVALITE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/corvalite}/test-models"
  local key
  key=$(cat "$root"/tools/make-test-model/*.cpp "$root"/tools/make-test-model/*.hpp | sha256sum | cut -c1-12)
  local model="$cache/tinyllama-shape-$key.gguf"
  mkdir -p "$cache"
  if [[ ! -f "$model" ]]; then
    echo "making $model (once, about a minute)" >&2
    "$build/tools/make-test-model/make-test-model" --preset tinyllama-shape \
      --vocab "$prefix/models/ggml-vocab-llama-spm.gguf" --out "$model.tmp" >/dev/null
    mv "$model.tmp" "$model"
  fi
  echo "$model"
}
