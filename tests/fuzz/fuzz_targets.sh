# Sourced by run_fuzzers.sh and coverage.sh, so both run a target on the
# same seeds and with the same longest input.
# target, seed folder, longest input: songs reach past 64 KiB, images are
# padded with zeros by the target itself.
fuzz_targets=(
  "fuzz_convert_song song 70000"
  "fuzz_directory_file directory 8192"
  "fuzz_fat_image image 65536"
  "fuzz_output_name name 4096"
  "fuzz_partition_table partition 65536"
  "fuzz_hfe_image hfe 65536"
  "fuzz_scp_image scp 65536"
  "fuzz_kryoflux_stream kryoflux 65536"
  "fuzz_flux_pll flux 65536"
  "fuzz_imd_image imd 65536"
  "fuzz_td0_image td0 65536"
  "fuzz_compressed_image compressed 65536"
  "fuzz_page_inflater deflate 65536"
)
